// The player's keys: the table of actions with their default keys, and the
// bindings the settings file adds, checked against SDL's key names.
#include "platform/input/player_keys.h"

#include <SDL_keyboard.h>

#include <algorithm>

namespace {

// The keys the rules read, which nothing may take from them.
constexpr SDL_Scancode kRulesKeys[] = {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN,
                                       SDL_SCANCODE_KP_ENTER};
constexpr SDL_Keycode kRulesKeyCodes[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER};

bool IsRulesKey(SDL_Keycode key) {
  return std::find(std::begin(kRulesKeyCodes), std::end(kRulesKeyCodes), key) != std::end(kRulesKeyCodes) ||
         std::find(std::begin(kRulesKeys), std::end(kRulesKeys), SDL_GetScancodeFromKey(key)) != std::end(kRulesKeys);
}

// The next key named in `names` from `at`: the longest run of up to three
// words that SDL knows ("Left Shift", "Keypad +"), else the one word.
SDL_Keycode NextKey(const std::vector<std::string>& words, std::size_t& at) {
  for (std::size_t length = std::min<std::size_t>(3, words.size() - at); length > 1; --length) {
    std::string name = words[at];
    for (std::size_t i = 1; i < length; ++i) name += ' ' + words[at + i];
    if (const SDL_Keycode key = SDL_GetKeyFromName(name.c_str()); key != SDLK_UNKNOWN) {
      at += length;
      return key;
    }
  }
  return SDL_GetKeyFromName(words[at++].c_str());
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.emplace_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

}  // namespace

PlayerKeys::PlayerKeys() {
  std::vector<std::string> unused;
  for (const PlayerActionInfo& info : PlayerActionTable()) Bind(info.action, info.default_keys, "", unused);
}

void PlayerKeys::Bind(PlayerAction action, std::string_view names, const std::string& where,
                      std::vector<std::string>& problems) {
  const PlayerActionInfo& info = InfoOf(action);
  // The additions' keys are the ones bound, instead of the defaults.
  if (info.rules_key < 0) std::erase_if(actions_, [action](const auto& bound) { return bound.second == action; });
  const std::vector<std::string> words = Words(names);
  bool any = words.empty();  // nothing named: no key, as the player asked
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t first = at;
    const SDL_Keycode key = NextKey(words, at);
    std::string name = words[first];
    for (std::size_t i = first + 1; i < at; ++i) name += ' ' + words[i];
    const std::string said = where + ": " + info.setting + ": ";
    const auto bound = actions_.find(key);
    if (key == SDLK_UNKNOWN) {
      problems.push_back(said + "no key is called '" + name + "'");
    } else if (IsRulesKey(key)) {
      problems.push_back(said + "'" + name + "' is one of the game's own keys, which always keep their meaning");
    } else if (bound != actions_.end() && bound->second != action) {
      problems.push_back(said + "'" + name + "' is bound already, to " + InfoOf(bound->second).setting);
    } else {
      actions_[key] = action;
      any = true;
    }
  }
  // Not one key taken: the action keeps its default keys rather than none.
  if (!any && where != "") Bind(action, info.default_keys, "", problems);
}

PlayerAction PlayerKeys::ActionOf(SDL_Keycode key) const {
  const auto bound = actions_.find(key);
  if (bound == actions_.end() || InfoOf(bound->second).rules_key >= 0) return PlayerAction::kNone;
  return bound->second;
}

int PlayerKeys::RulesKeyOf(SDL_Keycode key) const {
  const auto bound = actions_.find(key);
  return bound == actions_.end() ? -1 : InfoOf(bound->second).rules_key;
}

std::string PlayerKeys::KeyNames(PlayerAction action) const {
  std::string names;
  for (const auto& [key, bound_action] : actions_) {
    if (bound_action != action) continue;
    if (!names.empty()) names += ' ';
    names += SDL_GetKeyName(key);
  }
  return names;
}

PlayerKeys BindKeys(const std::vector<KeyBindingLine>& lines, std::vector<std::string>& problems) {
  PlayerKeys keys;
  std::vector<KeyBindingLine> in_order = lines;
  std::stable_sort(in_order.begin(), in_order.end(),
                   [](const KeyBindingLine& a, const KeyBindingLine& b) { return a.line < b.line; });
  // Every default the player replaces goes first, so one action may take a
  // key another one had by default.
  for (const KeyBindingLine& line : in_order) {
    const PlayerActionInfo* info = FindPlayerAction(line.action);
    if (info && info->rules_key < 0) keys.Bind(info->action, "", "", problems);
  }
  for (const KeyBindingLine& line : in_order) {
    if (const PlayerActionInfo* info = FindPlayerAction(line.action))
      keys.Bind(info->action, line.keys, "line " + std::to_string(line.line), problems);
  }
  return keys;
}
