// The languages' short names, as the settings, the command line and a
// recording's language line write them: "ja" (the game's own) and "en".
#pragma once

#include <optional>
#include <string_view>

#include "platform/settings/settings.h"

std::string_view LanguageCode(TextLanguage language);

// Nothing for a name the game does not know.
std::optional<TextLanguage> LanguageFromCode(std::string_view code);

// "Japanese" or "English", for the log.
std::string_view LanguageName(TextLanguage language);
