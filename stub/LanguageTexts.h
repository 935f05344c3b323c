#pragma once
// Texts in the system's language. A package's language table (header block 0) is a delimited list of
// entries, each a delimited list of a language name and key=value texts. The entry is chosen once per
// process: the system language's entry, else "English", else the only entry when there is just one.
// Every key has an English default, used wherever the chosen entry lacks it.
#include <string>

// "|AFRIKAANS    = 54|...": names padded to 13 characters (21 for those with parentheses).
std::string LanguageIdTable();
// The language name of a primary language id ("07" -> GERMAN); empty when the table has no row for it.
std::string SystemLanguageName(int languageId);
int ThreadLanguageId();

// The entry whose name matches (trimmed, any case), else the only entry of a one-entry table, else "".
std::string FindLanguageEntry(const std::string& table, const std::string& name);
std::string ChooseLanguageEntry(const std::string& table, const std::string& systemName);
// The value of `key` in an entry; empty when the key is there with no value, `fallback` when absent.
std::string LanguageEntryText(const std::string& entry, const std::string& key, const std::string& fallback);
// The process-wide entry, chosen at the first call from the table that call passes.
const std::string& LanguageEntryCache(const std::string& table);

// The English default of a language key ("" for an unknown key).
std::string DefaultLanguageText(const std::string& key);

std::string LanguageIniPath();
std::string LanguageIniText(const std::string& key, const std::string& fallback, const std::string& argument);
