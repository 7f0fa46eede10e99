// The finding rules: one row per rule, with its stable id, how much its findings weigh, what it
// finds in a few words and the function that judges a section by it. A new rule is a row and a
// check of its own file; a test holds the report's schema and the help book to the rows.
#pragma once

#include "core/model/EnvModel.h"

#include <vector>

class JudgedSection;
struct FindingRule;

// Adds the rule's findings to the variables and entries of the section.
using FindingCheck = void (*)(const FindingRule& rule, JudgedSection& section);

struct FindingRule {
    const char* id;      // as the reports and scripts know it ("missing-path")
    EnvSeverity onValue; // on a value judged as one path or as a command
    EnvSeverity inList;  // on an entry of a list (or a list's value)
    const char* summary; // when it applies, as the help book's table says it (untranslated)
    FindingCheck check;
};

// The rules in the order they judge: the findings of one variable or entry follow it.
const std::vector<FindingRule>& FindingRules();

// The checks, one file each.
void CheckMissingPath(const FindingRule& rule, JudgedSection& section);
void CheckCommandNotFound(const FindingRule& rule, JudgedSection& section);
void CheckEmptyEntry(const FindingRule& rule, JudgedSection& section);
void CheckRelativeEntry(const FindingRule& rule, JudgedSection& section);
void CheckUnexpandedTilde(const FindingRule& rule, JudgedSection& section);
void CheckNotADirectory(const FindingRule& rule, JudgedSection& section);
void CheckNotSearchable(const FindingRule& rule, JudgedSection& section);
void CheckDuplicateEntry(const FindingRule& rule, JudgedSection& section);
void CheckWritableBeforeSystem(const FindingRule& rule, JudgedSection& section);
void CheckDuplicateVariable(const FindingRule& rule, JudgedSection& section);
void CheckSecretInEnvironment(const FindingRule& rule, JudgedSection& section);
