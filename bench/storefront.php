<?php
// The anchor of the storefront benchmark (bench/http_compare.sh): the work of the generated storefront.asp
// in PHP, written as a careful PHP developer would. The market's items are read from kivadmin.ini only
// when its modification time changes, into a PHP file of their own that opcache then keeps compiled in
// shared memory for every child; each request writes the same first 20 rows, HTML-escaped as the store
// component escapes them, in the same page.
// KIV_REGISTRY names kivadmin.ini, KIV_CACHE a folder for the items' file (both set by nginx).

const MARKET = 'Shop';
const ROWS = 20;

function itemsOf(string $registry, string $market): array
{
    $items = [];
    $section = null;
    foreach (file($registry, FILE_IGNORE_NEW_LINES) as $line) {
        $line = rtrim($line, "\r");
        if ($line !== '' && $line[0] === '[') {
            $section = substr($line, 1, strpos($line, ']') - 1);
            continue;
        }
        $equals = strpos($line, '=');
        if ($section !== $market || $equals === false)
            continue;
        $key = substr($line, 0, $equals);
        if (ctype_digit($key))
            $items[(int)$key] = explode(':', substr($line, $equals + 1), 4);
    }
    return $items;
}

// The items of the registry's version, from the compiled file when it is that version's.
function currentItems(string $registry, string $cache): array
{
    $modified = filemtime($registry);
    $file = $cache . '/items-' . $modified . '.php';
    $items = @include $file;
    if (is_array($items))
        return $items;
    $items = itemsOf($registry, MARKET);
    $temporary = $file . '.' . getmypid();
    file_put_contents($temporary, '<?php return ' . var_export($items, true) . ';');
    rename($temporary, $file);
    return $items;
}

function escaped(string $text): string
{
    return strtr($text, ['&' => '&amp;', '<' => '&lt;', '>' => '&gt;', '"' => '&quot;', "'" => '&#39;']);
}

function saleRow(array $item): string
{
    $name = escaped($item[0] ?? '');
    $picture = $item[3] ?? '';
    $picture = trim($picture, ':') === '' ? '' : '<img src="' . escaped($picture) . '" alt="' . $name . '">';
    return '<tr><td>' . $name . '</td><td><input type="text" size="3" name="' . $name . '" value="1"></td><td>'
        . escaped($item[1] ?? '') . '</td><td>' . $picture . '</td><td>' . escaped($item[2] ?? '')
        . '</td><td><input type="checkbox" name="buy' . $name . '" value="ON"></td></tr>';
}

$items = currentItems($_SERVER['KIV_REGISTRY'], $_SERVER['KIV_CACHE']);
header('Content-Type: text/html; charset=windows-1252');
$market = MARKET;
echo <<<HTML
<HTML>
<HEAD>
<TITLE>$market</TITLE>
</HEAD>
<body leftmargin='0' topmargin='0' background="">
<img src= align='left'>
<center><form action="addtobask.asp" method="post"><table><caption>Products for sale
</caption><tr><td align="Center">Item</td><td align="Center">Quanity</td><td align="Center">Price</td><td align="center">Picture</td><td align="center">Description</td><td align="center">Buy</td>
</tr>

HTML;
for ($x = 1; $x <= ROWS; ++$x) {
    if (!isset($items[$x]))
        break;
    echo "\r\n", saleRow($items[$x]), "\r\n";
}
echo <<<HTML
</table>
<input type="submit" value="Apply Changes">
</form>
</center>
</BODY>
</HTML>

HTML;
