// The main window as it starts, its pictures, and what it is built on.

#include "MainWindowTest.h"

namespace {

TEST_F(MainWindowTest, StartsInAnswerModeWithTheMenuAndToolbarOfTheProgram) {
    Run([&] {
        EXPECT_EQ(Caption(), u"MORVA"_s);
        EXPECT_TRUE(AnswerShown());
        EXPECT_FALSE(EditShown());
        EXPECT_EQ(dlg->AnswerPane().GetSafeHwnd()->pos(), QPoint(10, 30));
        EXPECT_TRUE(Checked(u"モード"_s, u"解答"_s));
        EXPECT_FALSE(Checked(u"モード"_s, u"編集"_s));
        EXPECT_FALSE(Checked(u"表示"_s, u"コメント"_s));
        EXPECT_EQ(Position(dlg->AnswerPane()), std::pair(u"0"_s, u"0"_s));

        QStringList menus;
        for (QAction* popup : dlg->GetMenu()->MenuBar()->actions()) {
            QStringList items;
            for (QAction* item : popup->menu()->actions())
                items << item->text();
            menus << popup->text() + u": "_s + items.join(u", "_s);
        }
        EXPECT_EQ(menus, QStringList({u"ファイル: 新規作成, 開く, 保存, 終了"_s,
                                      u"モード: 解答, 編集"_s, u"表示: コメント"_s}));

        // Six buttons across the top of the client area, none with a tooltip.
        const QWidget* bar = dlg->ToolBar().GetSafeHwnd();
        EXPECT_EQ(bar->geometry().topLeft(), QPoint(0, 0));
        EXPECT_EQ(bar->width(), dlg->GetClientRect().width());
        EXPECT_LE(bar->height(), 30);
        for (int id : {ID_FILE_CREATE, ID_FILE_OPEN, ID_FILE_SAVE, ID_MODE_ANSWER, ID_MODE_EDIT,
                       ID_VIEW_COMMENT}) {
            QToolButton* button = dlg->ToolBar().GetButton(id);
            ASSERT_TRUE(button) << id;
            EXPECT_FALSE(button->icon().isNull()) << id;
            EXPECT_TRUE(button->toolTip().isEmpty()) << id;
        }
        EXPECT_FALSE(dlg->ToolBar().GetButton(ID_FILE_QUIT));
        EXPECT_FALSE(Window()->windowIcon().isNull());
    });
    EXPECT_TRUE(modal.messages.empty()); // no toolbar failure
}

// Button i's picture as drawn for screens of `ratio` device pixels a pixel: the ith piece of the
// strip, the 1x one with its grey background left out.
QImage ToolbarPicture(int i, qreal ratio) {
    const QString file = ratio >= 2  ? u":/res/bitmap/133@2x.png"_s
                         : ratio > 1 ? u":/res/bitmap/133@1.5x.png"_s
                                     : u":/res/bitmap/133.bmp"_s;
    const QImage strip = QImage(file).convertToFormat(QImage::Format_ARGB32);
    const int width = strip.width() / 6;
    QImage picture = strip.copy(i * width, 0, width, strip.height());
    if (file.endsWith(u".bmp"_s))
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) == qRgb(192, 192, 192))
                    picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// At the screen's ratio (the suite runs once more at 1.5 and 2), each button shows its own
// picture, the one drawn for that ratio, on the window's own colour.
TEST_F(MainWindowTest, EveryToolbarButtonShowsItsOwnPictureOnTheWindowsColour) {
    Run([&] {
        const qreal ratio = Window()->devicePixelRatioF();
        const QWidget* bar = dlg->ToolBar().GetSafeHwnd();
        EXPECT_EQ(bar->palette().color(bar->backgroundRole()),
                  Window()->palette().color(QPalette::Window));
        int i = 0;
        for (int id : {ID_FILE_CREATE, ID_FILE_OPEN, ID_FILE_SAVE, ID_MODE_ANSWER, ID_MODE_EDIT,
                       ID_VIEW_COMMENT}) {
            SCOPED_TRACE(id);
            QToolButton* button = dlg->ToolBar().GetButton(id);
            ASSERT_TRUE(button);
            EXPECT_EQ(button->iconSize(), QSize(16, 15));
            const QPixmap shown = button->icon().pixmap(button->iconSize(), ratio);
            EXPECT_EQ(shown.devicePixelRatio(), ratio);
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      ToolbarPicture(i++, ratio));
        }
        EXPECT_EQ(i, 6);
        // The window icon has a size of its own for the screen too.
        const QImage icon = Window()->windowIcon().pixmap(kIconSize, ratio).toImage();
        EXPECT_EQ(icon.size(), kIconSize * ratio);
    });
}

// The About box's icon is the one drawn for the screen, at the icon size.
TEST_F(MainWindowTest, TheAboutBoxPictureIsDrawnForTheScreen) {
    Run([&] {
        QImage shown;
        bool ran = false;
        modal.AnswerDialog([&](CDialog& about) {
            ran = true;
            for (const QLabel* label : about.GetSafeHwnd()->findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    shown = label->pixmap().toImage();
            about.EndDialog(IDOK);
        });
        dlg->GetSystemMenu()->Menu()->actions().back()->trigger();
        ASSERT_TRUE(ran);
        const qreal ratio = Window()->devicePixelRatioF();
        EXPECT_EQ(shown.size(), kIconSize * ratio);
        EXPECT_EQ(shown, LoadIcon(IDR_MAINFRAME).pixmap(kIconSize, ratio).toImage());
        if (ratio > 1) { // not the 32-pixel icon made larger
            const QImage plain = LoadIcon(IDR_MAINFRAME).pixmap(kIconSize, 1).toImage();
            EXPECT_NE(shown,
                      plain.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(shown.format()));
        }
    });
}

// The sharper pictures are drawn at their size, not the 1x ones made larger: both ways of
// scaling up give other pixels.
TEST(Pictures, TheSharperOnesAreDrawnForTheirSize) {
    for (const qreal ratio : {1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap strip = LoadBitmap(IDR_TOOLBAR, ratio);
        EXPECT_EQ(strip.devicePixelRatio(), ratio);
        EXPECT_EQ(strip.deviceIndependentSize().toSize(), QSize(96, 15));
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const QImage sharp = ToolbarPicture(i, ratio);
            for (const Qt::TransformationMode mode :
                 {Qt::FastTransformation, Qt::SmoothTransformation})
                EXPECT_NE(ToolbarPicture(i, 1).scaled(sharp.size(), Qt::IgnoreAspectRatio, mode),
                          sharp);
        }
        const QIcon icon = LoadIcon(IDR_MAINFRAME);
        const QImage sharp = icon.pixmap(kIconSize, ratio).toImage();
        ASSERT_EQ(sharp.size(), kIconSize * ratio);
        const QImage plain = icon.pixmap(kIconSize, 1).toImage();
        EXPECT_NE(plain.scaled(sharp.size()).convertToFormat(sharp.format()), sharp);
    }
    EXPECT_EQ(LoadBitmap(IDR_TOOLBAR, 1).devicePixelRatio(), 1);
    EXPECT_EQ(LoadBitmap(IDR_TOOLBAR, 1).size(), QSize(96, 15));
}

// The window works on the list it is given: opening, adding and its end touch that list alone.
TEST(MainWindow, WorksOnTheListItIsGiven) {
    ScriptedModal modal;
    CQuestionList questions;
    bool ran = false;
    modal.AnswerFileDialog(kSample);
    modal.AnswerDialog([&](CDialog& dialog) {
        ran = true;
        dialog.SendCommand(ID_FILE_OPEN);
        EXPECT_EQ(questions.GetCount(), std::size_t{kSampleCount});
        dialog.SendCommand(ID_MODE_EDIT);
        auto& dlg = static_cast<CQuizDlg&>(dialog);
        QTest::mouseClick(dlg.EditPane().GetDlgItem(IDC_ACTION), Qt::LeftButton);
        EXPECT_EQ(questions.GetCount(), std::size_t{kSampleCount + 1});
        EXPECT_EQ(Shown(dlg.AnswerPane().GetDlgItem(IDC_TOTAL)), u"12"_s);
        dialog.SendCommand(ID_MODE_ANSWER);
        EXPECT_EQ(Shown(dlg.AnswerPane().GetDlgItem(IDC_TOTAL)), u"13"_s);
        EXPECT_TRUE(theApp.m_questions.IsEmpty());
        dialog.DestroyWindow();
    });
    {
        CQuizDlg dlg(questions);
        AfxSetMainWnd(&dlg);
        dlg.DoModal();
        EXPECT_EQ(questions.GetCount(), std::size_t{kSampleCount + 1}); // until the window goes
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(questions.IsEmpty());
    EXPECT_TRUE(modal.messages.empty());
}

// Qt's file dialog speaks Japanese: its buttons, labels and the question before it replaces a
// file. The program's own title stays as it is.
TEST(QtTranslations, TheFileDialogIsJapanese) {
    LoadQtTranslations(*qApp);
    QTemporaryDir folder;
    const QString existing = folder.filePath(u"questions.csv"_s);
    QFile(existing).open(QIODevice::WriteOnly);
    QString title, question;
    QStringList buttons, labels;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->button(QMessageBox::No)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (!title.isEmpty()) {
                dialog->reject(); // after the question
                return;
            }
            title = dialog->windowTitle();
            for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
                buttons << button->text();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                labels << label->text();
            dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(existing);
            // Outside this tick: the question runs a loop of its own, where the timer must tick.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        }
    });
    user.start(10);
    const std::optional<QString> chosen = GetModalServices().ChooseFile(
        nullptr, {FileDialogRequest::Mode::Save, u"ファイルを選択"_s, {u"CSV(*.csv)"_s}});
    user.stop();
    QCoreApplication::removeTranslator(qApp->findChild<QTranslator*>());
    EXPECT_EQ(chosen, std::nullopt);
    EXPECT_EQ(title, u"ファイルを選択"_s);
    EXPECT_EQ(buttons,
              (QStringList{u"保存(&S)"_s, u"キャンセル"_s, u"はい(&Y)"_s, u"いいえ(&N)"_s}));
    EXPECT_TRUE(labels.contains(u"ファイル名(&N):"_s)) << labels.join(u", "_s).toStdString();
    EXPECT_EQ(question, u"questions.csv は既に存在します。\n置き換えますか?"_s);
}

// A resource the program has is there; one it has not is null, not an empty picture.
TEST(LoadResource, GivesNullForAnIdWithoutAResource) {
    EXPECT_FALSE(LoadIcon(IDR_MAINFRAME).isNull());
    EXPECT_FALSE(LoadBitmap(IDR_TOOLBAR).isNull());
    EXPECT_TRUE(LoadIcon(IDR_TOOLBAR).isNull());
    EXPECT_TRUE(LoadBitmap(IDR_MAINFRAME).isNull());
    EXPECT_TRUE(LoadString(IDD_ABOUTBOX).isEmpty());
}

TEST(IconOrigin, CentresWithTruncationTowardZero) {
    struct Case {
        QSize area, icon;
        QPoint origin;
    };
    for (const Case& c : {
             Case{{33, 33}, {32, 32}, {1, 1}},
             Case{{0, 0}, {32, 32}, {-15, -15}}, // -31 / 2 truncates to -15, not -16
             Case{{32, 100}, {32, 32}, {0, 34}}, Case{{35, 30}, {32, 32}, {2, 0}}, // -1 / 2 is 0
         })
        EXPECT_EQ(IconOrigin(c.area, c.icon), c.origin) << c.area.width() << "x" << c.area.height();
}

TEST(ToolBar, FailsWithoutAWindowOrAToolbarResource) {
    CToolBar bar;
    CDialog noWindow(IDD_ABOUTBOX);
    EXPECT_FALSE(bar.CreateEx(&noWindow, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(bar.LoadToolBar(IDR_TOOLBAR));

    TestHost host;
    CDialog* main = AfxGetMainWnd();
    ASSERT_TRUE(bar.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(bar.CreateEx(main, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE));
    EXPECT_FALSE(bar.LoadToolBar(999));
    EXPECT_TRUE(bar.LoadToolBar(IDR_TOOLBAR));
}

} // namespace
