"""Writes the text files of the program folder: the three language files, the three category
files, "config.ini", the help pages and the preview sample "TextDocTest.txt"."""
import os

import table

CRLF = '\r\n'


def write_encoded(path, text, codec):
    """Writes text in codec; a character the code page lacks is an error, never a '?'."""
    with open(path, 'wb') as out:
        out.write(text.encode(codec, errors='strict'))


def language_file(column):
    lines = ['; QBK Maker language file: one key and its text per line.']
    for row in table.ALL_KEYS:
        lines.append('%s=%s' % (row[0], row[column]))
    return CRLF.join(lines) + CRLF


def category_file(column):
    lines = []
    for first_id, names, children in table.CATEGORIES:
        lines.append('[%d]' % first_id)
        lines.append('Class_one_Name=%s' % names[column - 1])
        for second_id, second_names in children:
            lines.append('%d=%s' % (second_id, second_names[column - 1]))
        lines.append('')
    return CRLF.join(lines)


CONFIG = """[help]
URL_GB=help/help_GB.html
URL_Big=help/help_Big.html
URL_En=help/help_En.html

[System]
DraftSavePath=
QBKOUTPath=
AutoStart=0
SeedCoverWidth=120
SeedCoverHeight=100

[BackgroundMusic]
Format=1

[media]
AudioFormat=(*.mp3)|*.mp3
VideoFormat=(*.wmv)|*.wmv

[Tag]
MediafileSize=15

[Record]
AudioTimeLimited=1

[PageMargin]
MargL=41
MargR=45
MargT=45
MargB=30
"""

HELP = {
    'GB': ('zh-CN', 'QBK Maker 帮助', [
        ('开始', '启动 QBK Maker 后，在菜单中选择要制作的书籍类型：文本书、杂志、Flash 书或图片书。'),
        ('文本书', '第 1 步选择背景底纹和背景音乐；第 2 步设置字体、大小、颜色、行间距和字间距，按“预览”查看效果；'
                  '第 3 步导入 TXT 文档，并用图片和文本框装饰封面和封底；第 4 步填写书名、作者和分类，按“制作书籍”。'),
        ('杂志', '在图库中加入图片，然后在编辑页面把图片、印章和文本框拖到页面上。“一键成刊”会把图库中的全部图片排成杂志页。'),
        ('Flash 书与图片书', 'Flash 书导入一个 .swf 动画；图片书导入一个或多个文件夹中的 JPG 和 BMP 图片，并可调整顺序。'),
        ('设置', '书籍默认保存在阅读器的书柜中；若未安装阅读器，制作时会询问保存位置。'),
    ]),
    'Big': ('zh-TW', 'QBK Maker 說明', [
        ('開始', '啟動 QBK Maker 後，在選單中選擇要製作的書籍類型：文字書、雜誌、Flash 書或圖片書。'),
        ('文字書', '第 1 步選擇背景底紋和背景音樂；第 2 步設定字型、大小、顏色、行間距和字間距，按「預覽」查看效果；'
                  '第 3 步匯入 TXT 文件，並用圖片和文字方塊裝飾封面和封底；第 4 步填寫書名、作者和分類，按「製作書籍」。'),
        ('雜誌', '在圖庫中加入圖片，然後在編輯頁面把圖片、印章和文字方塊拖到頁面上。「一鍵成刊」會把圖庫中的全部圖片排成雜誌頁。'),
        ('Flash 書與圖片書', 'Flash 書匯入一個 .swf 動畫；圖片書匯入一個或多個資料夾中的 JPG 和 BMP 圖片，並可調整順序。'),
        ('設定', '書籍預設儲存在閱讀器的書櫃中；若未安裝閱讀器，製作時會詢問儲存位置。'),
    ]),
    'En': ('en', 'QBK Maker Help', [
        ('Getting started', 'Start QBK Maker and pick the kind of book in the menu: a text book, a magazine, '
                            'a Flash book or a picture book.'),
        ('Text books', 'Step 1 chooses the page background and the music; step 2 sets the font, size, color and '
                       'spacing (press Preview to see them); step 3 imports a text file and lets you decorate the '
                       'cover and the back cover with pictures and text boxes; step 4 asks for the title, the author '
                       'and the category, and Make the book writes it.'),
        ('Magazines', 'Add pictures to the library, then drag pictures, seals and text boxes onto the pages. '
                      'Quick magazine lays out every picture of the library as magazine pages.'),
        ('Flash books and picture books', 'A Flash book wraps one .swf movie; a picture book takes the JPEG and '
                                          'BMP pictures of one or more folders, in an order you can change.'),
        ('Where books go', 'Books are saved into the reader\'s bookcase; without the reader installed, the maker '
                           'asks where to save each book.'),
    ]),
}


def help_page(suffix):
    lang, title, sections = HELP[suffix]
    body = ''.join('<h2>%s</h2>\n<p>%s</p>\n' % (h, p) for h, p in sections)
    return ('<!DOCTYPE html>\n<html lang="%s">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n'
            '<style>\nbody { font-family: sans-serif; max-width: 46em; margin: 2em auto; color: #243040;'
            ' line-height: 1.6; }\nh1 { color: #2476c8; border-bottom: 3px solid #ffc858; padding-bottom: .3em; }\n'
            'h2 { color: #16304f; margin-top: 1.4em; }\n</style>\n</head>\n<body>\n<h1>%s</h1>\n%s</body>\n</html>\n'
            % (lang, title, title, body))


SAMPLE = """春天的早晨

推开窗，风里带着青草和泥土的气味。远处的山还笼在薄雾里，近处的柳枝已经抽出嫩绿的新芽。几只麻雀在屋檐下叽叽喳喳，好像在商量今天要飞到哪里去。

我沿着小河慢慢地走。河水比冬天丰盈了许多，清清亮亮地映着天光，偶尔有一片花瓣落下，打着旋儿漂向远方。岸边的桃花开得正好，粉红的花朵一簇簇挤在枝头，引来了早起的蜜蜂。

走到桥头，我停下来看了很久。书里说，一年之计在于春。原来春天并不只是一个季节，它是一种重新开始的心情：把昨天的疲惫放下，把今天的阳光收进心里，然后，向前走。

A Spring Morning

I opened the window, and the wind carried the smell of new grass and damp earth. The distant hills were still wrapped in mist, while the willows nearby had put out their first green shoots. A few sparrows chattered under the eaves, as if deciding where to fly today.

I walked slowly along the stream. It ran fuller than in winter, clear and bright with the sky, and now and then a petal fell and spun away on the water. The peach trees on the bank were in full bloom, and the early bees had already found them.

At the bridge I stopped for a long while. Spring, I thought, is not only a season; it is the mood of starting again: setting down yesterday's weariness, taking in today's sunlight, and walking on.
"""


def make(out_dir):
    for suffix, codec, column in table.LANGUAGES:
        write_encoded(os.path.join(out_dir, 'QBK_%s.RES' % suffix), language_file(column), codec)
        write_encoded(os.path.join(out_dir, 'BookSort_%s.ini' % suffix), category_file(column), codec)
        help_dir = os.path.join(out_dir, 'help')
        os.makedirs(help_dir, exist_ok=True)
        with open(os.path.join(help_dir, 'help_%s.html' % suffix), 'w', encoding='utf-8') as out:
            out.write(help_page(suffix))
    with open(os.path.join(out_dir, 'config.ini'), 'wb') as out:
        out.write(CONFIG.replace('\n', CRLF).encode('ascii'))
    # The sample of the text preview: UTF-16 with its byte-order mark, so it reads the same on
    # every system language.
    with open(os.path.join(out_dir, 'TextDocTest.txt'), 'wb') as out:
        out.write(b'\xff\xfe' + SAMPLE.replace('\n', CRLF).encode('utf-16-le'))


if __name__ == '__main__':
    import sys
    make(sys.argv[1])
