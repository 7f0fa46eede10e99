<?php
// The version that this server announces as the latest Morla.
//
// MORLA_LATEST_VERSION, when set, names it (three numbers separated by dots); otherwise it is
// the version of the source tree this server lives in, so that a fresh build is up to date.

declare(strict_types=1);

const MORLA_VERSION_PATTERN = '/^\d+\.\d+\.\d+$/';

// Returns the announced version, or null when MORLA_LATEST_VERSION is set to something that is
// not a version.
function morla_latest_version(): ?string
{
    $configured = getenv('MORLA_LATEST_VERSION');
    if ($configured !== false && $configured !== '') {
        $configured = trim($configured);
        return preg_match(MORLA_VERSION_PATTERN, $configured) === 1 ? $configured : null;
    }
    return morla_source_version();
}

// The version in the project's CMakeLists.txt, "0.0.0" when it cannot be read.
function morla_source_version(): string
{
    $cmake = @file_get_contents(dirname(__DIR__, 2) . '/CMakeLists.txt');
    if ($cmake !== false && preg_match('/project\s*\(\s*morla\s+VERSION\s+(\d+\.\d+\.\d+)/i',
                                       $cmake, $m) === 1) {
        return $m[1];
    }
    return '0.0.0';
}

function morla_html(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_HTML5, 'UTF-8');
}
