<?php
// The download page that the program's update dialog links to.

declare(strict_types=1);
require __DIR__ . '/../../lib/latest.php';

$version = morla_latest_version();
header('Content-Type: text/html; charset=utf-8');
?>
<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>Morla - download</title>
</head>
<body>
<h1>Morla</h1>
<p>Morla shows the environment variables of your machine and marks the entries of
path lists that point nowhere.</p>
<?php if ($version === null): ?>
<p>The latest version is not configured on this server.</p>
<?php else: ?>
<h2>Morla <?= morla_html($version) ?></h2>
<p>Morla <?= morla_html($version) ?> is the latest version. Build it from the source tree:
<code>scripts/run</code> installs what the build needs, builds Morla and starts it.</p>
<?php endif; ?>
</body>
</html>
