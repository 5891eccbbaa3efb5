<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Application</name>
    <message>
        <source>tarvel: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>tarvel: ウィンドウを開くディスプレイがありません（DISPLAY も WAYLAND_DISPLAY も設定されていません）</translation>
    </message>
</context>
<context>
    <name>GlyphSources</name>
    <message>
        <source>… and %1 more</source>
        <translation>… ほか %1 個</translation>
    </message>
    <message>
        <source>* drawn in place of the chosen family &quot;%1&quot;</source>
        <translation>* 選択したファミリー「%1」の代わりに描画</translation>
    </message>
    <message>
        <source>* no family is chosen; the field asks for &quot;%1&quot;</source>
        <translation>* ファミリーは選択されていません。このフィールドは「%1」を要求します</translation>
    </message>
    <message>
        <source>characters: %1 · code points: %2 · UTF-16 units: %3 · UTF-8 bytes: %4</source>
        <translation>文字: %1 · コードポイント: %2 · UTF-16 コードユニット: %3 · UTF-8 バイト: %4</translation>
    </message>
    <message>
        <source>! an emoji that came out in more than one glyph</source>
        <translation>! 複数のグリフに分かれて描かれた絵文字</translation>
    </message>
    <message>
        <source>no installed family draws it</source>
        <translation>インストール済みのどのファミリーにも描けません</translation>
    </message>
    <message>
        <source>no installed family draws %1 of its glyphs</source>
        <translation>うち %1 個のグリフはインストール済みのどのファミリーにも描けません</translation>
    </message>
    <message>
        <source>characters no installed family draws: %1</source>
        <translation>インストール済みのどのファミリーにも描けない文字: %1</translation>
    </message>
    <message>
        <source>… %1 before</source>
        <translation>… 前に %1 個</translation>
    </message>
</context>
<context>
    <name>tarvel::ui::CopyAsMenu</name>
    <message>
        <source>Tarvel listing</source>
        <translation>Tarvel の一覧</translation>
    </message>
    <message>
        <source>UTF-16 code units</source>
        <translation>UTF-16 コードユニット</translation>
    </message>
    <message>
        <source>Unicode code points (U+)</source>
        <translation>Unicode コードポイント (U+)</translation>
    </message>
    <message>
        <source>UTF-32</source>
        <translation>UTF-32</translation>
    </message>
    <message>
        <source>Decimal code points</source>
        <translation>10 進数のコードポイント</translation>
    </message>
    <message>
        <source>UTF-8 bytes</source>
        <translation>UTF-8 バイト</translation>
    </message>
    <message>
        <source>JavaScript, JSON, Java</source>
        <translation>JavaScript、JSON、Java</translation>
    </message>
    <message>
        <source>JavaScript ES6, Rust, Swift</source>
        <translation>JavaScript ES6、Rust、Swift</translation>
    </message>
    <message>
        <source>Python, C, C++</source>
        <translation>Python、C、C++</translation>
    </message>
    <message>
        <source>Perl</source>
        <translation>Perl</translation>
    </message>
    <message>
        <source>CSS</source>
        <translation>CSS</translation>
    </message>
    <message>
        <source>HTML, XML</source>
        <translation>HTML、XML</translation>
    </message>
    <message>
        <source>HTML, XML (decimal)</source>
        <translation>HTML、XML（10 進数）</translation>
    </message>
    <message>
        <source>URL (percent-encoding)</source>
        <translation>URL（パーセントエンコーディング）</translation>
    </message>
    <message>
        <source>Copy as</source>
        <translation>形式を指定してコピー</translation>
    </message>
</context>
<context>
    <name>tarvel::ui::TForm1</name>
    <message>
        <source>Button1, convert</source>
        <translation>Button1、変換</translation>
    </message>
    <message>
        <source>Converts the code point list into characters and their UTF-16 code units</source>
        <translation>コードポイントの一覧を文字とその UTF-16 コードユニットに変換します</translation>
    </message>
    <message>
        <source>Font family</source>
        <translation>フォントファミリー</translation>
    </message>
    <message>
        <source>The font family that draws the characters</source>
        <translation>文字を描画するフォントファミリー</translation>
    </message>
    <message>
        <source>Code point list</source>
        <translation>コードポイントの一覧</translation>
    </message>
    <message>
        <source>Code points separated by #, decimal or hexadecimal after $, for example #$1F6BA#$1F6AB</source>
        <translation># で区切ったコードポイント。10 進数、または $ に続く 16 進数。例: #$1F6BA#$1F6AB</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>UTF-16 code units</source>
        <translation>UTF-16 コードユニット</translation>
    </message>
    <message>
        <source>The UTF-16 code units of the characters, each written as #$ and four hexadecimal digits</source>
        <translation>文字の UTF-16 コードユニット。それぞれ #$ と 4 桁の 16 進数で表します</translation>
    </message>
    <message>
        <source>The characters of the list, drawn large in the chosen font</source>
        <translation>一覧の文字を、選択したフォントで大きく表示します</translation>
    </message>
</context>
</TS>
