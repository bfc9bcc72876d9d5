// SimpleIni does the reading and writing. Before it sees the text, each line
// is sorted out here the way SimpleIni itself sorts lines, for two things it
// does not do: naming the line a problem is on, and keeping the lines it
// would drop (no "=", an unclosed "[", a NUL byte) or the comments after the
// last setting, which it loses on saving.
#include "platform/settings/settings_file.h"

#define SI_NO_CONVERSION   // UTF-8 in, UTF-8 out: no wide strings
#define SI_IMPLEMENTATION  // Debian's SimpleIni.h keeps its definitions behind this
#include <SimpleIni.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "platform/input/player_actions.h"
#include "platform/log/shown_text.h"
#include "platform/settings/settings_table.h"

namespace {

const char kNewFileComment[] =
    "; Pellatine's settings, read when the game starts. The comment above each\n"
    "; setting says what it takes; a setting left out or not understood takes\n"
    "; its default, and the log names the line. The game writes this file only\n"
    "; when you change a setting in the game (F11, F10); your own lines stay.\n\n";

// The section whose settings bind keys: one per player action.
const char kKeysSection[] = "keys";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

// The text split into lines as SimpleIni splits them: at "\r\n", "\r" or
// "\n"; a UTF-8 byte order mark at the start is no part of the first line.
std::vector<std::string_view> Lines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
  }
  return lines;
}

// The text made ready for SimpleIni, with where each of its settings is.
struct SortedLines {
  std::string text;                                            // every line SimpleIni would drop made a comment
  std::vector<std::string> tail;                               // the comments after the last section or setting
  std::map<std::pair<std::string, std::string>, int> line_of;  // (section, name) in lower case: last line
  std::vector<std::pair<int, std::string>> problems;
};

// Why SimpleIni would drop or misread this line, or nothing.
std::optional<std::string> Unreadable(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (line.front() == '[') {
    if (line.find(']') == std::string_view::npos) return "opens a section with no ']'";
    return std::nullopt;
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "is not a setting (no '=')";
  if (Trimmed(line.substr(0, equals)).empty()) return "has no setting name before '='";
  return std::nullopt;
}

// Each line's part: a comment or blank, a line SimpleIni would drop (with
// why), a [section], or a setting (with its section and name in lower case).
struct SortedLine {
  std::string_view raw;
  std::string_view line;  // without the blanks around it
  enum Kind { kComment, kUnreadable, kSection, kSetting } kind = kComment;
  std::string why;
  std::pair<std::string, std::string> setting;
};

std::vector<SortedLine> SortEachLine(std::string_view text, SortedLines& sorted) {
  std::vector<SortedLine> lines;
  std::string section;
  int number = 0;
  for (const std::string_view raw : Lines(text)) {
    ++number;
    SortedLine sorted_line;
    sorted_line.raw = raw;
    sorted_line.line = Trimmed(raw);
    const std::string_view line = sorted_line.line;
    if (line.empty() || line.front() == ';' || line.front() == '#') {
      sorted_line.kind = SortedLine::kComment;
    } else if (const auto why = Unreadable(line)) {
      sorted_line.kind = SortedLine::kUnreadable;
      sorted_line.why = *why;
    } else if (line.front() == '[') {
      sorted_line.kind = SortedLine::kSection;
      section = Lower(Trimmed(line.substr(1, line.find(']') - 1)));
    } else {
      sorted_line.kind = SortedLine::kSetting;
      sorted_line.setting = {section, Lower(Trimmed(line.substr(0, line.find('='))))};
      sorted.line_of[sorted_line.setting] = number;  // the last one counts, as in SimpleIni
    }
    lines.push_back(std::move(sorted_line));
  }
  return lines;
}

SortedLines SortLines(std::string_view text) {
  SortedLines sorted;
  std::vector<std::string> comments_since_entry;
  bool any_entry = false;
  // SimpleIni takes the comment lines the file starts with as the file's
  // own comment, which it keeps even with no setting after it.
  std::size_t file_comment_lines = 0;
  bool in_file_comment = true;
  int number = 0;
  for (SortedLine& line : SortEachLine(text, sorted)) {
    ++number;
    // An earlier line for a setting given again: SimpleIni would merge the
    // two and lose this one's comments on saving.
    if (line.kind == SortedLine::kSetting && sorted.line_of[line.setting] != number) {
      line.kind = SortedLine::kUnreadable;
      line.why = "is given again on line " + std::to_string(sorted.line_of[line.setting]);
    }
    std::string kept(line.raw);
    if (line.kind == SortedLine::kComment) {
      comments_since_entry.push_back(kept);
    } else if (line.kind == SortedLine::kUnreadable) {
      sorted.problems.emplace_back(number, "'" + ShownText(line.line) + "' " + line.why + "; kept as a comment");
      kept = "; ";
      kept += line.line;
      kept.erase(std::remove(kept.begin(), kept.end(), '\0'), kept.end());
      comments_since_entry.push_back(kept);
    } else {
      comments_since_entry.clear();
      any_entry = true;
    }
    in_file_comment = in_file_comment && !kept.empty() && (kept.front() == ';' || kept.front() == '#');
    if (in_file_comment) ++file_comment_lines;
    sorted.text += kept;
    sorted.text += '\n';
  }
  if (!any_entry)
    comments_since_entry.erase(comments_since_entry.begin(), comments_since_entry.begin() + file_comment_lines);
  sorted.tail = std::move(comments_since_entry);
  return sorted;
}

// One problem line for a setting the game knows.
std::string ValueProblem(const SettingEntry& entry, std::string_view value, const std::string& why) {
  return SettingLabel(entry) + " '" + ShownText(value) + "' " + why + "; " +
         SettingValueText(entry, entry.default_value) + " is used";
}

// Settings in [sections] the table does not have, and settings outside any.
void NoteUnknownSettings(const CSimpleIniA& ini, const SortedLines& sorted,
                         std::vector<std::pair<int, std::string>>& problems) {
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend names;
    ini.GetAllKeys(section.pItem, names);
    for (const auto& name : names) {
      if (FindSetting(section.pItem, name.pItem)) continue;
      if (Lower(section.pItem) == kKeysSection && FindPlayerAction(name.pItem)) continue;
      const auto found = sorted.line_of.find({Lower(section.pItem), Lower(name.pItem)});
      const std::string where = *section.pItem ? " in [" + ShownText(section.pItem) + "]" : " outside any [section]";
      problems.emplace_back(found == sorted.line_of.end() ? 0 : found->second,
                            "unknown setting '" + ShownText(name.pItem) + "'" + where + "; kept, not used");
    }
  }
}

// [keys]: each action's keys as written, with their line; the window
// checks the key names themselves.
void ReadKeyBindings(const CSimpleIniA& ini, const SortedLines& sorted, Settings& settings) {
  for (const PlayerActionInfo& info : PlayerActionTable()) {
    const char* keys = ini.GetValue(kKeysSection, info.setting);
    if (!keys) continue;
    const auto found = sorted.line_of.find({kKeysSection, info.setting});
    settings.keys.push_back({info.setting, keys, found == sorted.line_of.end() ? 0 : found->second});
  }
}

// What a new file says of [keys], from the actions' table: every line a
// comment, so that each action keeps its default keys until the player
// writes one out.
std::string KeysSectionComment() {
  std::string text =
      "[keys]\n"
      "; Keys of your choosing, by SDL's names for them (A, Left, Left Shift,\n"
      "; Keypad +, F5, ...), separated by blanks: left = Left A. The game's own\n"
      "; keys (the arrows, Space, Enter) always keep working; keys named for\n"
      "; left, right, space and enter count as those, and those named for the\n"
      "; others take the place of their defaults (shown here).\n";
  for (const PlayerActionInfo& info : PlayerActionTable()) {
    text += "; " + std::string(info.what) + "\n;" + info.setting + " = " + info.default_keys + "\n";
  }
  return text;
}

}  // namespace

SettingsRead ReadSettingsText(std::string_view text) {
  SettingsRead read;
  SortedLines sorted = SortLines(text);
  CSimpleIniA ini(/*a_bIsUtf8=*/true);
  auto problems = std::move(sorted.problems);
  if (ini.LoadData(sorted.text) < 0) {
    read.problems.push_back("the file could not be read; every setting takes its default");
    return read;
  }
  for (const SettingEntry& entry : SettingsTable()) {
    const char* value = ini.GetValue(entry.section, entry.name);
    if (!value) continue;
    std::string why;
    if (const auto number = ReadSettingValue(entry, value, why)) {
      entry.set(read.settings, *number);
    } else {
      problems.emplace_back(sorted.line_of[{entry.section, entry.name}], ValueProblem(entry, value, why));
    }
  }
  ReadKeyBindings(ini, sorted, read.settings);
  NoteUnknownSettings(ini, sorted, problems);
  std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, what] : problems) read.problems.push_back("line " + std::to_string(line) + ": " + what);
  return read;
}

namespace {

std::string WriteOnce(std::string_view text, const Settings& settings) {
  const bool new_file = Trimmed(text).empty();
  const SortedLines sorted = SortLines(new_file ? std::string_view(kNewFileComment) : text);
  CSimpleIniA ini(/*a_bIsUtf8=*/true);
  ini.LoadData(sorted.text);
  for (const SettingEntry& entry : SettingsTable()) {
    const int value = entry.get(settings);
    const std::string value_text = SettingValueText(entry, value);
    const char* old = ini.GetValue(entry.section, entry.name);
    if (!old) {
      std::string comment = "; ";
      for (const char c : std::string_view(entry.comment)) comment += c == '\n' ? "\n; " : std::string(1, c);
      ini.SetValue(entry.section, entry.name, value_text.c_str(), comment.c_str());
      continue;
    }
    std::string why;
    if (ReadSettingValue(entry, old, why) != value) ini.SetValue(entry.section, entry.name, value_text.c_str());
  }
  std::string written;
  ini.Save(written);
  for (const std::string& line : sorted.tail) written += line + SI_NEWLINE_A;
  if (new_file) {
    written += SI_NEWLINE_A;
    const std::string keys = KeysSectionComment();
    for (const std::string_view line : Lines(keys)) (written += line) += SI_NEWLINE_A;
  }
  return written;
}

}  // namespace

std::string WriteSettingsText(std::string_view text, const Settings& settings) {
  // SimpleIni may lay out a file that came in odd (a section given twice,
  // comments between them) differently again when it reads back its own
  // text; written until it comes out the same, the file a rewrite leaves is
  // the one the next rewrite keeps, so repeated changes never make it drift.
  std::string written = WriteOnce(text, settings);
  for (int pass = 0; pass < 4; ++pass) {
    std::string again = WriteOnce(written, settings);
    if (again == written) break;
    written = std::move(again);
  }
  return written;
}
