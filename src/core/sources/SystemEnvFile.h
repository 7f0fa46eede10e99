// SystemEnvFile: the values of the system variables file (/etc/environment) as the System
// section shows them, taken from the statements EnvFileScanner::ScanPamEnvironment reads, the
// same that provenance cites; no window needed.
#pragma once

#include "platform/RegHive.h"

#include <string>
#include <vector>

class SystemEnvFile {
public:
    // The values a login gets from the file, in pam_env's order: a name keeps the place it was
    // first set at and its last value, and a line with a name alone removes it (set again, it
    // goes last). Each line pam_env refuses is in badLines.
    static std::vector<RegValue> Values(const std::string& content,
                                        std::vector<RegHive::BadLine>& badLines);

    // Makes the hive read the machine's system key with Values. Done when the program starts;
    // calling it again changes nothing.
    static void UseForTheHive();
};
