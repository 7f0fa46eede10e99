<?php
// The server's front page points to the two pages Morla uses.
declare(strict_types=1);
header('Content-Type: text/html; charset=utf-8');
?>
<!DOCTYPE html>
<html>
<head><title>Morla update server</title></head>
<body>
<ul>
<li><a href="/MorlaVer/Morlaversion.php">/MorlaVer/Morlaversion.php</a>: the version check</li>
<li><a href="/MorlaVer/MorlaVersion.php">/MorlaVer/MorlaVersion.php</a>: the download page</li>
</ul>
</body>
</html>
