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
    <name>EmojiVersions</name>
    <message>
        <source>Emoji %1</source>
        <translation>Emoji %1</translation>
    </message>
    <message>
        <source>Unicode %1</source>
        <translation>Unicode %1</translation>
    </message>
    <message>
        <source>Emoji %1: newer than the installed %2, which draws Emoji %3</source>
        <translation>Emoji %1: インストールされている %2 (Emoji %3 まで描けます) より新しい絵文字です</translation>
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
        <source>cut off at the field&apos;s top or bottom: %1</source>
        <translation>欄の上端か下端で切れている文字: %1</translation>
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
        <source>JSON</source>
        <translation>JSON</translation>
    </message>
    <message>
        <source>JavaScript</source>
        <translation>JavaScript</translation>
    </message>
    <message>
        <source>Java</source>
        <translation>Java</translation>
    </message>
    <message>
        <source>C#</source>
        <translation>C#</translation>
    </message>
    <message>
        <source>JavaScript (ES6)</source>
        <translation>JavaScript（ES6）</translation>
    </message>
    <message>
        <source>Rust</source>
        <translation>Rust</translation>
    </message>
    <message>
        <source>Swift</source>
        <translation>Swift</translation>
    </message>
    <message>
        <source>C (C11)</source>
        <translation>C（C11）</translation>
    </message>
    <message>
        <source>C++</source>
        <translation>C++</translation>
    </message>
    <message>
        <source>Python</source>
        <translation>Python</translation>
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
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message>
        <source>HTML (decimal)</source>
        <translation>HTML（10 進数）</translation>
    </message>
    <message>
        <source>XML</source>
        <translation>XML</translation>
    </message>
    <message>
        <source>XML (decimal)</source>
        <translation>XML（10 進数）</translation>
    </message>
    <message>
        <source>URL (percent-encoding)</source>
        <translation>URL（パーセントエンコーディング）</translation>
    </message>
    <message>
        <source>Copy as</source>
        <translation>形式を指定してコピー</translation>
    </message>
    <message>
        <source>Paste decoded</source>
        <translation>デコードして貼り付け</translation>
    </message>
</context>
<context>
    <name>tarvel::ui::FamiliesWindow</name>
    <message>
        <source>%1 in every family</source>
        <translation>%1 — すべてのファミリー</translation>
    </message>
    <message>
        <source>Font families</source>
        <translation>フォントファミリー</translation>
    </message>
    <message>
        <source>Each family draws %1 alone, with no other family filling in</source>
        <translation>各ファミリーが %1 を単独で描きます (ほかのファミリーでは補いません)</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>選択(&amp;C)</translation>
    </message>
    <message>
        <source>Chooses the selected family in the main window</source>
        <translation>選んだファミリーをメインウィンドウのフォント選択で選びます</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Measuring: %1 of %2 families</source>
        <translation>測定中: %2 ファミリー中 %1</translation>
    </message>
    <message>
        <source>%1 of %2 families draw every character whole</source>
        <translation>%2 ファミリー中 %1 がすべての文字を完全に描きます</translation>
    </message>
    <message>
        <source>Show in every family…</source>
        <translation>すべてのファミリーで表示…</translation>
    </message>
</context>
<context>
    <name>tarvel::ui::FamilyRows</name>
    <message>
        <source>whole</source>
        <translation>完全</translation>
    </message>
    <message>
        <source>in pieces (%1 glyphs)</source>
        <translation>分割 (%1 グリフ)</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>欠落</translation>
    </message>
    <message>
        <source>%1: %2 of 1 character whole</source>
        <translation>%1: 1 文字中 %2 文字が完全</translation>
    </message>
    <message>
        <source>%1: %2 of %3 characters whole</source>
        <translation>%1: %3 文字中 %2 文字が完全</translation>
    </message>
    <message>
        <source>, %1 in pieces</source>
        <translation>、%1 文字が分割</translation>
    </message>
    <message>
        <source>, %1 missing</source>
        <translation>、%1 文字が欠落</translation>
    </message>
    <message>
        <source>; </source>
        <translation>; </translation>
    </message>
    <message>
        <source>colour</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>black and white</source>
        <translation>白黒</translation>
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
