"""The one table behind the shipped data set: every text in the three languages, the categories,
the skin pictures with their sizes, and the lists of backgrounds, covers, seals, templates and
music. Every generator reads from here; change a row and the build makes the files again.

Language keys: one row per key, (key, simplified Chinese, traditional Chinese, English). The
simplified-Chinese column is what the maker shows when a key is missing; the traditional column
started from OpenCC's Taiwan conversion and was read through by hand; the English one is written
for English readers, not translated word for word.

Placeholders: "%S" stands for a text and "%D" for a whole number; a row keeps the same
placeholders in all three languages.
"""

# Keys the maker looks up by code.
CODE_KEYS = [
    ('MSG_TerminteApp', '确定要退出程序吗?', '確定要退出程式嗎?', 'Do you really want to quit QBK Maker?'),
    ('MSG_NOMusic', '无音乐', '無音樂', 'No music'),
    ('Seal_Sort_equip', '配件', '配件', 'Accessories'),
    ('Seal_Sort_Pet', '宠物', '寵物', 'Pets'),
    ('Seal_Sort_grass', '花草', '花草', 'Flowers and plants'),
    ('Seal_Sort_character', '文字', '文字', 'Lettering'),
    ('Seal_Sort_PhotoBox', '像框', '相框', 'Picture frames'),
    ('Main_group_DispMode_Heng', '横排', '橫排', 'Horizontal'),
    ('Main_group_dispMode_Shu', '竖排', '直排', 'Vertical'),
    ('Main_Menu_MoveToFront', '上移', '上移', 'Move Up'),
    ('Main_Menu_MoveToBack', '下移', '下移', 'Move Down'),
    ('MSG_OK', '确定', '確定', 'OK'),
    ('MSG_Cancel', '取消', '取消', 'Cancel'),
    ('MSG_NoTEXISTSDIRECTORY', '文件夹不存在', '資料夾不存在', 'The folder does not exist.'),
    ('MSG_NoPictureFile', '无图片文件', '沒有圖片檔案', 'There are no pictures in the library yet.'),
    ('MSG_VIDEOFILESIZELIMITED', '视频文件过大，不能超过 %D MB', '影片檔案過大，不能超過 %D MB',
     'The video file is too large: at most %D MB is allowed.'),
    ('MSG_CANTDELETECOVERPAGE', '无法删除封面', '無法刪除封面', 'The cover cannot be deleted.'),
    ('MSG_CANTDELETEBACKCOVERPAGE', '无法删除封底页', '無法刪除封底頁', 'The back cover cannot be deleted.'),
    ('MSG_CANTDELETELeastPage', '已删除至最少页，无法再删除', '已刪除至最少頁，無法再刪除',
     'The book is down to its last page; no more pages can be deleted.'),
    ('MSG_PLEASEINPUTBOOKNAME', '请输入书籍名称', '請輸入書籍名稱', 'Please enter the title of the book.'),
    ('MSG_PLEASEINPUTAUTHORNAME', '请输入作者名称', '請輸入作者名稱', "Please enter the author's name."),
    ('MSG_PLEASELOADFILE', '请导入文件', '請匯入檔案', 'Please import the content first.'),
    ('MSG_EXISTSSAMEQBKFILE', '书名为<<%S>>的书籍文件已经存在，请重新设置书籍名称',
     '書名為<<%S>>的書籍檔案已經存在，請重新設定書籍名稱',
     'A book named <<%S>> already exists. Please choose another title.'),
    ('MSG_MAKEQBKOK', '制作成功,已经保存至Tolvo Reader->我的书柜->书籍管理!',
     '製作成功,已經儲存至Tolvo Reader->我的書櫃->書籍管理!',
     'is ready and has been saved to Tolvo Reader -> My Bookcase -> Manage Books!'),
    ('MSG_MAKEQBKFAIL', 'QBK文件制作失败[ErrorCode : %D]', 'QBK檔案製作失敗[ErrorCode : %D]',
     'The QBK file could not be made [ErrorCode : %D]'),
    ('MSG_SAMEDRAFTFILENAME', '该草稿文件已经存在，请重新设置书籍名称', '該草稿檔案已經存在，請重新設定書籍名稱',
     'A draft with this title already exists. Please choose another title.'),
    ('MSG_SAVEDRAFTFILEOK', '保存草稿文件成功', '儲存草稿檔案成功', 'The draft has been saved.'),
    ('MSG_SAVEDRAFTFILEFAIL', '保存草稿文件失败', '儲存草稿檔案失敗', 'The draft could not be saved.'),
    ('MSG_UPLoadQBKOK', '上传书籍成功', '上傳書籍成功', 'The book has been uploaded.'),
    ('MSG_UPLoadQBKFail', '上传书籍失败', '上傳書籍失敗', 'The book could not be uploaded.'),
    # Added for the undo and redo buttons of the page strip and the picture-book list's third item.
    ('Main_Btn_Undo', '撤销', '復原', 'Undo'),
    ('Main_Btn_Redo', '重做', '重做', 'Redo'),
    ('Main_Menu_Remove', '移除', '移除', 'Remove'),
    # The look at a text file before it is laid out.
    ('TextImport_Caption', '导入文本', '匯入文字', 'Import text'),
    ('TextImport_Lab_Detected', '检测到的编码: %S', '偵測到的編碼: %S', 'Detected encoding: %S'),
    ('TextImport_Lab_Encoding', '按此编码读取:', '依此編碼讀取:', 'Read the file as:'),
    ('TextImport_Lab_Preview', '开头几行:', '開頭幾行:', 'The first lines:'),
    ('TextImport_Lab_Bad', '有 %D 处字节无法按此编码读取', '有 %D 處位元組無法依此編碼讀取',
     '%D byte sequences cannot be read in this encoding'),
    ('TextImport_ReadFail', '无法读取文件 %S', '無法讀取檔案 %S', 'The file %S cannot be read.'),
    ('TextImport_NoPandoc', '读取 %S 需要 pandoc，本机尚未安装（请安装 Debian 软件包 pandoc）',
     '讀取 %S 需要 pandoc，本機尚未安裝（請安裝 Debian 套件 pandoc）',
     'Reading %S needs pandoc, which is not installed (install the Debian package pandoc).'),
    ('TextImport_WriteFail', '无法写入临时文件夹 %S', '無法寫入暫存資料夾 %S',
     'The scratch folder %S cannot be written to.'),
    # After a make: the made book into the reader, its folder, another format, the device.
    ('BookMade_Btn_Open', '在阅读器中打开', '在閱讀器中開啟', 'Open in the reader'),
    ('BookMade_Btn_Folder', '打开所在文件夹', '開啟所在資料夾', 'Show in folder'),
    ('BookMade_Btn_Export', '导出…', '匯出…', 'Export…'),
    ('BookMade_Btn_Send', '发送到阅读器设备', '傳送到閱讀器裝置', 'Send to the reading device'),
    ('BookMade_NoReader', '找不到阅读器程序', '找不到閱讀器程式', 'No reader program was found.'),
    ('BookMade_Fail', '操作失败：%S', '操作失敗：%S', 'That did not work: %S'),
    ('BookMade_ExportOk', '已导出到 %S', '已匯出到 %S', 'Exported to %S'),
    ('BookMade_ExportFail', '导出失败：%S', '匯出失敗：%S', 'The export failed: %S'),
    ('BookMade_NoDevice', '没有连接阅读器设备', '沒有連接閱讀器裝置', 'No reading device is attached.'),
    ('BookMade_SendOk', '已发送到阅读器设备', '已傳送到閱讀器裝置', 'The book is on the reading device.'),
    ('BookMade_SendFail', '发送到阅读器设备失败：%S', '傳送到閱讀器裝置失敗：%S',
     'The book could not be sent to the reading device: %S'),
    # Added for the audio and video pages: no sound input, no camera, an unreadable screen.
    ('MSG_NOAUDIOINPUT', '没有可用的录音设备，无法录音', '沒有可用的錄音裝置，無法錄音',
     'No sound input is available, so nothing can be recorded.'),
    ('MSG_RECORDFILEFAIL', '无法创建录音文件', '無法建立錄音檔案', 'The recording file could not be created.'),
    ('MSG_VIDEORECORDUNAVAILABLE', '本机无法录制视频，请导入视频文件', '本機無法錄製影片，請匯入影片檔案',
     'Recording video is not available here. Please import a video file instead.'),
    ('MSG_CANNOTCAPTURESCREEN', '无法读取屏幕图像，截图失败', '無法讀取螢幕影像，擷取失敗',
     'The screen could not be read, so no picture was taken.'),
]

# Keys taken from the forms: labels, check box, radio group and picture-button hints.
FORM_KEYS = [
    ('Lab_Main_SysteSet', '系统设置', '系統設定', 'Settings'),
    ('Main_Lab_DIYBackground', '自定义底纹', '自訂底紋', 'Your own background'),
    ('deleteFromLib', '移除', '移除', 'Remove'),
    ('RotateRight', '右转90度', '右轉90度', 'Rotate right 90°'),
    ('RotateLeft', '左转90度', '左轉90度', 'Rotate left 90°'),
    ('Main_Lab_SetFontName', '选择字体', '選擇字型', 'Font'),
    ('Main_Lab_SetFontSize', '字体大小', '字型大小', 'Font size'),
    ('Main_Lab_LineSpace', '行间距', '行間距', 'Line spacing'),
    ('Main_Lab_FontColor', '字体颜色', '字型顏色', 'Font color'),
    ('Main_Lab_CharSpace', '字间距', '字間距', 'Letter spacing'),
    ('Main_SetDisMode_Caption', '排列方式', '排列方式', 'Text direction'),
    ('Main_Lab_Font', '字体', '字型', 'Font'),
    ('Main_Lab_Color', '颜色', '顏色', 'Color'),
    ('Main_Lab_Size', '大小', '大小', 'Size'),
    ('Main_Lab_PictureLibrary', '图库', '圖庫', 'Pictures'),
    ('Main_Lab_Magzine_Tools', '工具', '工具', 'Tools'),
    ('Main_Lab_Seal_LocalPicture', '本地图片', '本機圖片', 'Picture file'),
    ('Main_Lab_Seal_Sort', '分类', '分類', 'Category'),
    ('Main_Lab_Audio_Time', '时间', '時間', 'Time'),
    ('Play', '播放', '播放', 'Play'),
    ('Stop', '停止', '停止', 'Stop'),
    ('recoding', '录音', '錄音', 'Record'),
    ('x', '删除', '刪除', 'Delete'),
    ('Main_Lab_BorderColor', '边框', '邊框', 'Border'),
    ('Main_Lab_BackColor', '背景', '背景', 'Fill'),
    ('Main_Lab_BookName', '书名:', '書名:', 'Title:'),
    ('Main_Lab_Author', '作者:', '作者:', 'Author:'),
    ('Main_Lab_BookSize', '书籍大小:', '書籍大小:', 'File size:'),
    ('Main_Lab_BookPage', '书籍页数:', '書籍頁數:', 'Pages:'),
    ('Main_Lab_BookSort', '分类:', '分類:', 'Category:'),
    ('Main_Lab_Class1', '一级分类:', '一級分類:', 'Category:'),
    ('Main_Lab_Class2', '二级分类:', '二級分類:', 'Subcategory:'),
    ('Main_MakeQBK_Progress', '正在制作书籍，请稍候...', '正在製作書籍，請稍候...', 'Making the book, please wait...'),
    ('FloatBar_Picture', '添加图片', '新增圖片', 'Add a picture'),
    ('FloatBar_Text', '添加文本', '新增文字', 'Add a text box'),
    ('FloatBar_Tools', '调节工具', '調整工具', 'Layers and links'),
    ('FloatBar_Audio', '添加音频', '新增音訊', 'Add sound'),
    ('FloatBar_Video', '添加视频', '新增影片', 'Add video'),
    ('FloatBar_Flash', '添加印章', '新增印章', 'Add a seal'),
    ('UntPrompt_Lab_ImportPicHint', '正在导入文件 . . .', '正在匯入檔案 . . .', 'Importing files . . .'),
    ('UntPrompt_Lab_FileName', '文件名:', '檔案名稱:', 'File:'),
    ('SystemSet_CKAUTOSTART', '开机即启动QBK编辑器', '開機即啟動QBK編輯器', 'Start QBK Maker when I log in'),
    ('Lab_SystemSet_QBKDefualtPath', '默认保存路径:', '預設儲存路徑:', 'Save books in:'),
    ('Lab_SystemSet_DraftDefualtPath', '草稿保存路径:', '草稿儲存路徑:', 'Save drafts in:'),
]

# Hints of the other picture buttons, keyed by their skin names (a button whose form gives it a
# hint looks its help keyword up). Added so that every button can explain itself in its language.
BUTTON_HINTS = [
    ('SystemSet_Broswer', '浏览...', '瀏覽...', 'Browse...'),
    ('Arrow_Left', '上一行', '上一列', 'Previous row'),
    ('Arrow_Right', '下一行', '下一列', 'Next row'),
    ('AddPicToLibrary', '添加到图库', '加入圖庫', 'Add to the library'),
    ('MoveToFront', '前移', '前移', 'Move forward'),
    ('MoveToBack', '后移', '後移', 'Move back'),
    ('TxtPreview', '预览', '預覽', 'Preview'),
    ('ImportTxt', '导入TXT文档', '匯入TXT文件', 'Import a text file'),
    ('EditCover', '编辑封面', '編輯封面', 'Edit the cover'),
    ('chuti', '粗体', '粗體', 'Bold'),
    ('xtz', '斜体', '斜體', 'Italic'),
    ('xhx', '下划线', '底線', 'Underline'),
    ('rdq', '左对齐', '靠左對齊', 'Align left'),
    ('zzdq', '居中', '置中', 'Center'),
    ('ydq', '右对齐', '靠右對齊', 'Align right'),
    ('TextPicTools', '封面图片', '封面圖片', 'Cover pictures'),
    ('TextCharTools', '封面文字', '封面文字', 'Cover text'),
    ('ImportSwf', '导入Flash', '匯入Flash', 'Import a Flash movie'),
    ('ImporteBOOKPic', '导入图片', '匯入圖片', 'Import pictures'),
    ('MoveLayerUP', '上移一层', '上移一層', 'Bring forward'),
    ('MoveLayerDown', '下移一层', '下移一層', 'Send backward'),
    ('Pic_AddTag', '添加图片', '新增圖片', 'Add pictures'),
    ('PicDelete_Tag', '删除', '刪除', 'Delete'),
    ('SoonDoMagazine', '一键成刊', '一鍵成刊', 'Quick magazine'),
    ('SetToBottom', '置于底层', '移到最下層', 'Send to back'),
    ('SetToTop', '置于顶层', '移到最上層', 'Bring to front'),
    ('Delete', '删除', '刪除', 'Delete'),
    ('InsertRecord_Audio', '插入录音', '插入錄音', 'Insert the recording'),
    ('PhotoOnePicture', '截取一张', '擷取一張', 'Capture one'),
    ('PhotofivePicture', '连续截取五张', '連續擷取五張', 'Capture five'),
    ('PreViewVideo', '预览', '預覽', 'Preview'),
    ('RecodingVideo', '录制', '錄製', 'Record'),
    ('PuaseRecordVideo', '暂停', '暫停', 'Pause'),
    ('Video_Import', '插入视频', '插入影片', 'Insert the video'),
    ('ImportVideoFile', '导入视频文件', '匯入影片檔案', 'Import a video'),
    ('RecordVideo', '录制视频', '錄製影片', 'Record video'),
    ('PhotoPicture', '屏幕截图', '螢幕擷取', 'Screen capture'),
    ('SaveDraft', '保存草稿', '儲存草稿', 'Save draft'),
    ('UploadBook', '上传书籍', '上傳書籍', 'Upload'),
    ('makebook', '制作书籍', '製作書籍', 'Make the book'),
    ('Window_close', '关闭', '關閉', 'Close'),
    ('Window_Mini', '最小化', '最小化', 'Minimize'),
    ('PriorStep', '上一步', '上一步', 'Back'),
    ('Exit', '退出', '結束', 'Exit'),
    ('NextStep', '下一步', '下一步', 'Next'),
    ('Step_SetType', '书籍类型', '書籍類型', 'Book type'),
    ('DeletePage', '删除当前页', '刪除目前頁', 'Delete this page'),
    ('AppendPage', '添加一页', '新增一頁', 'Add a page'),
    ('Cover', '封面', '封面', 'Cover'),
    ('backCover', '封底', '封底', 'Back cover'),
    ('TurnPageNext', '向后滚动', '向後捲動', 'Scroll right'),
    ('TurnPagePrior', '向前滚动', '向前捲動', 'Scroll left'),
    ('Step_SetBackground', '背景与音乐', '背景與音樂', 'Background'),
    ('step_PicLibrary', '图库', '圖庫', 'Pictures'),
    ('Step_Edit', '编辑', '編輯', 'Edit'),
    ('Step_MakeQBK', '制作', '製作', 'Make'),
    ('Step_attribute', '文字属性', '文字屬性', 'Text style'),
    ('System_NormalSet', '常规', '一般', 'General'),
    ('System_PathSet', '路径', '路徑', 'Folders'),
    ('SystemSet_YES', '确定', '確定', 'OK'),
    ('SystemSet_Cancel', '取消', '取消', 'Cancel'),
    ('SystemSet_Apply', '应用', '套用', 'Apply'),
    ('Undo', '撤销', '復原', 'Undo'),
    ('Redo', '重做', '重做', 'Redo'),
]

ALL_KEYS = CODE_KEYS + FORM_KEYS + BUTTON_HINTS

# Words drawn on background pictures (panel headings), by picture name.
PANEL_TITLES = {
    'BackgroundSet_wallshetup.jpg': ('选择底纹', '選擇底紋', 'Choose a background'),
    'BackgroundMusic.jpg': ('背景音乐', '背景音樂', 'Background music'),
    'BackgroundPreview.jpg': ('预览', '預覽', 'Preview'),
    'BackgroundMusic_Diy.bmp': ('自定义音乐', '自訂音樂', 'Your own music'),
    'LocalDisk.bmp': ('本地磁盘', '本機磁碟', 'Folders on this computer'),
    'BasicSet.jpg': ('基本设置', '基本設定', 'Text settings'),
    'TextDocFontTools.bmp': ('字体工具', '字型工具', 'Font tools'),
    'SupperLink.bmp': ('超链接', '超連結', 'Link'),
    'SetLayerOrder.bmp': ('图层顺序', '圖層順序', 'Layer order'),
    'MagToolsHint.bmp': ('选中对象后调整图层或链接', '選取物件後調整圖層或連結', 'Select an object, then arrange it'),
    'SealToolsBar.bmp': ('印章', '印章', 'Seals'),
    'panel_Record.bmp': ('录音', '錄音', 'Recording'),
    'Panel_RecordAudio.bmp': ('录制声音', '錄製聲音', 'Record a sound'),
    'ImportAudioFile.bmp': ('导入音频文件', '匯入音訊檔案', 'Import a sound file'),
    'VideoLabel': ('视频', '影片', 'Video'),
    'VideoBack.bmp': ('视频', '影片', 'Video'),
    'TimerLabel': ('时间', '時間', 'Time'),
    'TxtSelectInput-1.jpg': ('封面文本框', '封面文字方塊', 'Cover text boxes'),
    'TxtSelectInput-2.jpg': ('文本框', '文字方塊', 'Text boxes'),
    'TxtTools.bmp': ('文字工具', '文字工具', 'Text tools'),
    'xxx.jpg': ('图片', '圖片', 'Pictures'),
    'BookName.jpg': ('书籍信息', '書籍資訊', 'About the book'),
    'BookSort.jpg': ('书籍分类', '書籍分類', 'Category'),
    'SystemSet_Back.jpg': ('系统设置', '系統設定', 'Settings'),
}

# Two-level book categories: first-level id, names, then (id, names) of its second levels.
CATEGORIES = [
    (1, ('文学小说', '文學小說', 'Fiction'), [
        (101, ('言情', '言情', 'Romance')),
        (102, ('武侠', '武俠', 'Martial arts')),
        (103, ('推理悬疑', '推理懸疑', 'Mystery and suspense')),
        (104, ('科幻奇幻', '科幻奇幻', 'Science fiction and fantasy')),
        (105, ('历史小说', '歷史小說', 'Historical fiction')),
        (106, ('经典名著', '經典名著', 'Classics')),
    ]),
    (2, ('散文诗歌', '散文詩歌', 'Essays and poetry'), [
        (201, ('散文随笔', '散文隨筆', 'Essays')),
        (202, ('诗词', '詩詞', 'Poetry')),
        (203, ('游记', '遊記', 'Travel writing')),
        (204, ('日记书信', '日記書信', 'Diaries and letters')),
    ]),
    (3, ('少儿读物', '少兒讀物', 'Children'), [
        (301, ('童话故事', '童話故事', 'Fairy tales')),
        (302, ('绘本', '繪本', 'Picture books')),
        (303, ('科普百科', '科普百科', 'Science for children')),
        (304, ('校园成长', '校園成長', 'Growing up')),
    ]),
    (4, ('教育学习', '教育學習', 'Learning'), [
        (401, ('语言学习', '語言學習', 'Languages')),
        (402, ('考试辅导', '考試輔導', 'Exam preparation')),
        (403, ('课本教材', '課本教材', 'Textbooks')),
        (404, ('工具书', '工具書', 'Reference')),
    ]),
    (5, ('生活休闲', '生活休閒', 'Lifestyle'), [
        (501, ('美食烹饪', '美食烹飪', 'Food and cooking')),
        (502, ('旅游', '旅遊', 'Travel')),
        (503, ('健康养生', '健康養生', 'Health and fitness')),
        (504, ('家居园艺', '家居園藝', 'Home and garden')),
        (505, ('时尚美容', '時尚美容', 'Fashion and beauty')),
    ]),
    (6, ('经济管理', '經濟管理', 'Business'), [
        (601, ('管理', '管理', 'Management')),
        (602, ('投资理财', '投資理財', 'Money and investing')),
        (603, ('市场营销', '市場行銷', 'Marketing')),
        (604, ('职场', '職場', 'Careers')),
    ]),
    (7, ('科学技术', '科學技術', 'Science and technology'), [
        (701, ('计算机', '電腦', 'Computing')),
        (702, ('自然科学', '自然科學', 'Natural science')),
        (703, ('工程技术', '工程技術', 'Engineering')),
        (704, ('医学', '醫學', 'Medicine')),
    ]),
    (8, ('人文社科', '人文社科', 'Humanities'), [
        (801, ('历史', '歷史', 'History')),
        (802, ('哲学', '哲學', 'Philosophy')),
        (803, ('艺术', '藝術', 'Art')),
        (804, ('传记', '傳記', 'Biography')),
    ]),
    (9, ('杂志画册', '雜誌畫冊', 'Magazines and albums'), [
        (901, ('时尚杂志', '時尚雜誌', 'Lifestyle magazines')),
        (902, ('摄影画册', '攝影畫冊', 'Photo albums')),
        (903, ('家庭相册', '家庭相簿', 'Family albums')),
        (904, ('企业刊物', '企業刊物', 'Company magazines')),
    ]),
]

# The three languages: suffix of the file and folder names, code page of the texts, column in
# the rows above.
LANGUAGES = [
    # suffix, Python codec, column
    ('GB', 'gbk', 1),
    ('Big', 'big5', 2),
    ('En', 'cp1252', 3),
]

# Main-window layout the skin is drawn for (pixels): a 1040 x 740 window; the 26-pixel title strip;
# the band of the step bars from 26 to 60; the pages between; the bottom bar (Prior, Exit, Next and
# the page strip) from 700 to 740. Side panels of the editing page are 150 pixels wide.
WINDOW = (1040, 740)
TITLE_HEIGHT = 26
STEP_BAND = (26, 60)
BOTTOM_BAND = (700, 740)
SIDE_WIDTH = 150

# Button pictures: name -> (width, height, style, icon, surface). Each is drawn as "_off", "_on"
# (mouse over, and the current step) and "_down". A style with words draws the button's hint
# text from the key table as its caption. Surfaces are the backgrounds a button sits on, so the
# rounded corners blend in.
BUTTONS = {
    # title strip of the main window and the settings dialog
    'Window_close': (28, 22, 'title_close', 'close', 'title'),
    'Window_Mini': (28, 22, 'title', 'minimize', 'title'),
    # step bars
    'Step_SetType': (110, 32, 'steptype', 'home', 'band'),
    'Step_SetBackground': (110, 32, 'step', 'palette', 'band'),
    'Step_attribute': (110, 32, 'step', 'font', 'band'),
    'step_PicLibrary': (110, 32, 'step', 'pictures', 'band'),
    'Step_Edit': (110, 32, 'step', 'pen', 'band'),
    'Step_MakeQBK': (110, 32, 'step', 'book', 'band'),
    # bottom bar
    'PriorStep': (96, 30, 'secondary', 'left', 'band'),
    'Exit': (96, 30, 'secondary', 'power', 'band'),
    'NextStep': (96, 30, 'primary', 'right', 'band'),
    # page strip
    'DeletePage': (26, 22, 'icon', 'page_minus', 'band'),
    'AppendPage': (26, 22, 'icon', 'page_plus', 'band'),
    'Cover': (52, 22, 'small', None, 'band'),
    'backCover': (52, 22, 'small', None, 'band'),
    'TurnPagePrior': (22, 22, 'icon', 'left', 'band'),
    'TurnPageNext': (22, 22, 'icon', 'right', 'band'),
    'Undo': (26, 22, 'icon', 'undo', 'band'),
    'Redo': (26, 22, 'icon', 'redo', 'band'),
    # background page, picture library page
    'SystemSet_Broswer': (70, 24, 'secondary', 'folder', 'panel'),
    'Arrow_Left': (24, 24, 'round', 'left', 'panel'),
    'Arrow_Right': (24, 24, 'round', 'right', 'panel'),
    'AddPicToLibrary': (130, 30, 'primary', 'plus', 'panel'),
    'deleteFromLib': (90, 30, 'secondary', 'trash', 'panel'),
    'MoveToFront': (90, 30, 'secondary', 'left', 'panel'),
    'MoveToBack': (90, 30, 'secondary', 'right', 'panel'),
    'RotateLeft': (30, 30, 'icon', 'rotate_left', 'panel'),
    'RotateRight': (30, 30, 'icon', 'rotate_right', 'panel'),
    # text book: attributes, import, cover tools
    'TxtPreview': (130, 30, 'primary', 'eye', 'panel'),
    'ImportTxt': (140, 30, 'primary', 'import', 'panel'),
    'EditCover': (140, 30, 'secondary', 'book', 'panel'),
    'TextPicTools': (70, 24, 'tab', None, 'panel'),
    'TextCharTools': (70, 24, 'tab', None, 'panel'),
    'chuti': (24, 24, 'icon', 'bold', 'panel'),
    'xtz': (24, 24, 'icon', 'italic', 'panel'),
    'xhx': (24, 24, 'icon', 'underline', 'panel'),
    'rdq': (24, 24, 'icon', 'align_left', 'panel'),
    'zzdq': (24, 24, 'icon', 'align_center', 'panel'),
    'ydq': (24, 24, 'icon', 'align_right', 'panel'),
    # Flash book and picture book
    'ImportSwf': (140, 30, 'primary', 'film', 'panel'),
    'ImporteBOOKPic': (140, 30, 'primary', 'pictures', 'panel'),
    # tools page and magazine pictures
    'MoveLayerUP': (140, 26, 'tool', 'layer_up', 'panel'),
    'MoveLayerDown': (140, 26, 'tool', 'layer_down', 'panel'),
    'SetToTop': (140, 26, 'tool', 'layer_top', 'panel'),
    'SetToBottom': (140, 26, 'tool', 'layer_bottom', 'panel'),
    'Pic_AddTag': (26, 26, 'icon', 'plus', 'panel'),
    'PicDelete_Tag': (26, 26, 'icon', 'trash', 'panel'),
    'SoonDoMagazine': (140, 30, 'primary', 'magic', 'panel'),
    # audio page
    'recoding': (28, 28, 'icon', 'record', 'panel'),
    'Stop': (28, 28, 'icon', 'stop', 'panel'),
    'Play': (28, 28, 'icon', 'play', 'panel'),
    'InsertRecord_Audio': (28, 28, 'icon', 'insert', 'panel'),
    'Delete': (28, 28, 'icon', 'trash', 'panel'),
    'x': (28, 28, 'icon', 'close', 'panel'),
    # video page
    'RecordVideo': (120, 25, 'section', 'video', 'panel'),
    'PhotoPicture': (120, 25, 'section', 'camera', 'panel'),
    'ImportVideoFile': (120, 25, 'section', 'import', 'panel'),
    'PreViewVideo': (28, 28, 'icon', 'eye', 'panel'),
    'RecodingVideo': (28, 28, 'icon', 'record', 'panel'),
    'PuaseRecordVideo': (28, 28, 'icon', 'pause', 'panel'),
    'Video_Import': (28, 28, 'icon', 'insert', 'panel'),
    'PhotoOnePicture': (28, 28, 'icon', 'camera', 'panel'),
    'PhotofivePicture': (28, 28, 'icon', 'camera_burst', 'panel'),
    # floating tool bar (drawn on ToolsBar.jpg)
    'FloatBar_Picture': (24, 24, 'float', 'picture', 'toolbar'),
    'FloatBar_Text': (24, 24, 'float', 'text', 'toolbar'),
    'FloatBar_Tools': (24, 24, 'float', 'layers', 'toolbar'),
    'FloatBar_Flash': (24, 24, 'float', 'seal', 'toolbar'),
    'FloatBar_Audio': (24, 24, 'float', 'note', 'toolbar'),
    'FloatBar_Video': (24, 24, 'float', 'video', 'toolbar'),
    # make page
    'makebook': (150, 38, 'primary', 'book', 'panel'),
    'SaveDraft': (150, 38, 'secondary', 'save', 'panel'),
    'UploadBook': (150, 38, 'secondary', 'upload', 'panel'),
    # settings dialog
    'System_NormalSet': (90, 28, 'tab', 'gear', 'panel'),
    'System_PathSet': (90, 28, 'tab', 'folder', 'panel'),
    'SystemSet_YES': (76, 28, 'primary', None, 'panel'),
    'SystemSet_Cancel': (76, 28, 'secondary', None, 'panel'),
    'SystemSet_Apply': (76, 28, 'secondary', None, 'panel'),
}

# Step buttons (negative Tag): shown with "_off" and, for the current step, "_on".
STEP_BUTTONS = ['Step_SetBackground', 'step_PicLibrary', 'Step_Edit', 'Step_MakeQBK', 'Step_attribute']

# Background pictures: name (extension included; two names have none and are written as BMP)
# -> (width, height, kind).
BACKS = {
    'MainBack.jpg': (1040, 740, 'main'),
    'QbkLogo.bmp': (150, 26, 'logo'),
    'BackgroundSet_wallshetup.jpg': (657, 36, 'heading'),
    'BackgroundMusic.jpg': (250, 36, 'heading'),
    'BackgroundPreview.jpg': (250, 210, 'frame'),
    'BackgroundMusic_Diy.bmp': (250, 30, 'heading'),
    'LocalDisk.bmp': (330, 30, 'heading'),
    'BasicSet.jpg': (150, 28, 'heading'),
    'TextDocFontTools.bmp': (150, 28, 'heading'),
    'SupperLink.bmp': (150, 28, 'heading'),
    'SetLayerOrder.bmp': (150, 28, 'heading'),
    'MagToolsHint.bmp': (150, 56, 'hint'),
    'SealToolsBar.bmp': (150, 28, 'heading'),
    'panel_Record.bmp': (150, 28, 'heading'),
    'Panel_RecordAudio.bmp': (150, 130, 'card'),
    'ImportAudioFile.bmp': (150, 28, 'heading'),
    'VideoLabel': (150, 28, 'heading'),
    'VideoBack.bmp': (150, 560, 'card'),
    'TimerLabel': (44, 22, 'label'),
    'TxtSelectInput-1.jpg': (150, 28, 'heading'),
    'TxtSelectInput-2.jpg': (150, 28, 'heading'),
    'TxtTools.bmp': (150, 28, 'heading'),
    'xxx.jpg': (150, 28, 'heading'),
    'BookName.jpg': (460, 150, 'card'),
    'BookSort.jpg': (460, 120, 'card'),
    'ToolsBar.jpg': (176, 32, 'toolbar'),
    'step_Arrow.jpg': (14, 32, 'arrow'),
    'SystemSet_Back.jpg': (408, 290, 'dialog'),
}

# Theme colours (RGB).
THEME = {
    'title_top': (22, 48, 82), 'title_bottom': (33, 74, 120),
    'band': (228, 236, 246), 'panel': (245, 248, 252), 'page': (236, 241, 247),
    'toolbar': (42, 61, 86),
    'primary': (36, 118, 200), 'primary_hover': (52, 138, 222), 'primary_down': (24, 92, 163),
    'accent': (255, 200, 88), 'text': (36, 48, 64), 'muted': (110, 124, 142),
    'line': (196, 210, 228), 'white': (255, 255, 255), 'danger': (214, 64, 60),
}

# Background pictures of the spread (880 x 630): name -> (style, paper colour, ink colour).
SPREADS = [
    ('01_ivory_paper', 'paper', (250, 246, 236), (206, 190, 160)),
    ('02_blue_lines', 'lines', (246, 250, 255), (170, 200, 232)),
    ('03_sakura', 'petals', (255, 246, 248), (240, 168, 186)),
    ('04_green_leaves', 'leaves', (246, 252, 244), (150, 196, 140)),
    ('05_dot_grid', 'dots', (252, 252, 250), (198, 204, 214)),
    ('06_sea_waves', 'waves', (242, 249, 252), (132, 192, 214)),
    ('07_starry_night', 'stars', (228, 234, 248), (236, 178, 60)),
    ('08_kraft', 'kraft', (214, 190, 150), (150, 116, 74)),
    ('09_watercolour', 'wash', (253, 250, 246), (160, 196, 230)),
    ('10_chinese_cloud', 'clouds', (250, 243, 230), (200, 80, 60)),
    ('11_graph_paper', 'grid', (250, 253, 250), (170, 214, 190)),
    ('12_autumn', 'autumn', (255, 248, 238), (222, 140, 70)),
    ('13_lavender', 'bokeh', (246, 242, 252), (178, 150, 222)),
    ('14_bamboo', 'bamboo', (246, 250, 240), (110, 160, 90)),
]

# Cover pictures (440 x 630): name -> (style, colours).
COVERS = [
    ('01_sunrise', 'sunrise', ((255, 196, 120), (238, 98, 92), (70, 40, 100))),
    ('02_mountains', 'mountains', ((196, 224, 246), (70, 120, 170), (30, 52, 84))),
    ('03_ocean', 'ocean', ((166, 222, 236), (36, 130, 176), (12, 60, 100))),
    ('04_geometry', 'geometry', ((250, 246, 238), (232, 92, 74), (36, 64, 100))),
    ('05_forest', 'forest', ((220, 238, 210), (76, 140, 90), (28, 70, 50))),
    ('06_night_city', 'city', ((24, 30, 64), (90, 60, 140), (255, 214, 120))),
    ('07_blossom', 'blossom', ((255, 240, 244), (236, 140, 170), (120, 70, 90))),
    ('08_stripes', 'stripes', ((246, 240, 226), (36, 118, 200), (255, 200, 88))),
    ('09_ink_wash', 'ink', ((244, 240, 232), (60, 60, 64), (196, 40, 40))),
    ('10_desert', 'desert', ((255, 226, 170), (222, 140, 80), (120, 70, 50))),
]

# Seal folders 1..5 (accessories, pets, flowers and plants, lettering, picture frames):
# (file name, drawing, animated?).
SEALS = {
    1: [('bow', 'bow', False), ('crown', 'crown', False), ('heart_badge', 'heart', False),
        ('sunglasses', 'glasses', False), ('twinkle_star', 'star', True), ('balloons', 'balloons', True),
        ('gift', 'gift', False)],
    2: [('cat', 'cat', True), ('dog', 'dog', False), ('goldfish', 'fish', True), ('bird', 'bird', False),
        ('rabbit', 'rabbit', False), ('paw', 'paw', False), ('butterfly', 'butterfly', True)],
    3: [('flower', 'flower', True), ('tulip', 'tulip', False), ('clover', 'clover', False),
        ('sunflower', 'sunflower', False), ('leaf', 'leaf', False), ('cactus', 'cactus', False),
        ('tree', 'tree', False)],
    4: [('love', 'word:LOVE', False), ('happy', 'word:Happy!', False), ('fu', 'seal:福', False),
        ('new', 'word:NEW', True), ('thanks', 'word:Thanks', False), ('zan', 'seal:赞', False),
        ('birthday', 'word:生日快乐', True)],
    5: [('round_frame', 'frame_round', False), ('square_frame', 'frame_square', False),
        ('heart_frame', 'frame_heart', False), ('photo_frame', 'frame_photo', False),
        ('oval_frame', 'frame_oval', False), ('twinkle_frame', 'frame_lights', True)],
}

# Text-box frames: (file, shape, text area as percent of the picture: left, top, width, height).
INPUT_BOXES = [
    ('box_rounded.gif', 'rounded', (10, 12, 80, 76)),
    ('box_speech.gif', 'speech', (12, 10, 76, 56)),
    ('box_cloud.gif', 'cloud', (20, 22, 60, 52)),
    ('box_scroll.gif', 'scroll', (16, 18, 68, 64)),
    ('box_tag.gif', 'tag', (24, 16, 66, 68)),
    ('box_note.gif', 'note', (12, 20, 76, 70)),
    ('box_heart.gif', 'heart', (22, 22, 56, 40)),
    ('box_ribbon.gif', 'ribbon', (18, 32, 64, 36)),
]

# Music: MP3 pieces made from synthesized scores, and MIDI pieces (file name, tune, tempo).
MP3_PIECES = [
    ('Morning_Light.mp3', 'morning', 84),
    ('Quiet_Garden.mp3', 'garden', 72),
    ('Little_Waltz.mp3', 'waltz', 132),
    ('Rainy_Afternoon.mp3', 'rain', 66),
    ('Bright_Steps.mp3', 'steps', 112),
]
MIDI_PIECES = [
    ('Canon_in_D.mid', 'canon', 72),
    ('Ode_to_Joy.mid', 'ode', 108),
    ('Twinkle_Variations.mid', 'twinkle', 96),
]

# Shorter words for buttons whose hint is too long for the picture (same columns as the keys).
CAPTIONS = {
    'MoveToFront': ('前移', '前移', 'Earlier'),
    'MoveToBack': ('后移', '後移', 'Later'),
    'backCover': ('封底', '封底', 'Back'),
    'TextPicTools': ('图片', '圖片', 'Pictures'),
    'TextCharTools': ('文字', '文字', 'Text'),
    'ImportSwf': ('导入Flash', '匯入Flash', 'Import Flash'),
    'AddPicToLibrary': ('添加图片', '新增圖片', 'Add pictures'),
    'SystemSet_Broswer': ('浏览...', '瀏覽...', 'Browse'),
    'ImportTxt': ('导入TXT文档', '匯入TXT文件', 'Import text'),
}
