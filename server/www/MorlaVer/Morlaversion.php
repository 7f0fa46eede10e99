<?php
// What the program asks: a page naming the latest version as "Latest Version: X.Y.Z<br>".
// The program reads the first "Latest Version", the text after the next ":" and up to the
// next "<", so the version must be followed by a tag.

declare(strict_types=1);
require __DIR__ . '/../../lib/latest.php';

$version = morla_latest_version();
header('Content-Type: text/html; charset=utf-8');
header('Cache-Control: no-store');
if ($version === null) {
    http_response_code(500);
    echo "<!DOCTYPE html>\n<html><head><title>Morla update server</title></head><body>\n";
    echo "<p>MORLA_LATEST_VERSION is not a version (expected three numbers such as 1.2.3).</p>\n";
    echo "</body></html>\n";
    return;
}
$agent = $_SERVER['HTTP_USER_AGENT'] ?? '';
?>
<!DOCTYPE html>
<html>
<head><title>Morla version</title></head>
<body>
<p>Latest Version: <?= morla_html($version) ?><br></p>
<?php if ($agent !== ''): ?>
<p>Asked by: <?= morla_html($agent) ?></p>
<?php endif; ?>
</body>
</html>
