#include "QuizDlg.h"

#include "AboutDlg.h"
#include "FileErrorMessage.h"
#include "FileIo.h"
#include "LoadResource.h"
#include "Menu.h"
#include "ModalServices.h"
#include "QuestionFile.h"
#include "SystemMenu.h"
#include "Utf8Sniff.h"

#include <QFile>
#include <QStringList>
#include <QWidget>

#include <cerrno>
#include <exception>
#include <utility>

namespace {

// The panes' place in the client area, below the toolbar.
constexpr int kPaneX = 10, kPaneY = 30;

FileDialogRequest QuestionFileRequest(FileDialogRequest::Mode mode) {
    return {mode,
            LoadString(IDS_CHOOSE_FILE),
            {LoadString(IDS_FILTER_CSV), LoadString(IDS_FILTER_ALL)}};
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The question before a save names at most this many of the questions it is about.
constexpr std::size_t kNamedDifferences = 5;

// The question asked before a save whose file would read back different, or an empty text.
QString ReadBackQuestion(const CQuestionList& questions) {
    const ReadBackCheck check = CheckReadBack(questions, kNamedDifferences);
    if (check.oneMore)
        return LoadString(IDS_SAVE_EMPTY_LIST) + LoadString(IDS_SAVE_ANYWAY);
    if (check.count == 0)
        return {};
    QString text = LoadString(IDS_READ_BACK_DIFFERS);
    for (const ReadBackDifference& d : check.first)
        text += LoadString(IDS_READ_BACK_QUESTION)
                    .arg(d.question + 1)
                    .arg(LoadString(IDS_FIELD_QUESTION + d.field));
    if (check.count > check.first.size())
        text += LoadString(IDS_READ_BACK_MORE).arg(check.count - check.first.size());
    return text + LoadString(IDS_SAVE_ANYWAY);
}

// A UTF-8 file is read as code page 932 like any other, and then the user is told why its text
// looks as it does, and how to make it a question file.
QString Utf8Notice(const Utf8Sniff& utf8) {
    const QString iconv = LoadString(utf8.byteOrderMark ? IDS_UTF8_ICONV_BOM : IDS_UTF8_ICONV);
    return LoadString(IDS_UTF8_NOTICE).arg(utf8.line).arg(iconv);
}

} // namespace

CQuizDlg::CQuizDlg(CQuestionList& questions, CDialog* parent)
    : CDialog(IDD, parent), m_questions(questions), m_answerPane(questions), m_editPane(questions) {
    m_hIcon = LoadIcon(IDR_MAINFRAME);
}

// This is where the questions of a run are deleted.
CQuizDlg::~CQuizDlg() {
    m_questions.ClearQuestions();
}

bool CQuizDlg::OnMessage(Event event, int id) {
    static constexpr MessageMapEntry<CQuizDlg> kMessageMap[] = {
        ON_COMMAND(ID_FILE_QUIT, &CQuizDlg::OnFileQuit),
        ON_COMMAND(ID_FILE_OPEN, &CQuizDlg::OnFileOpen),
        ON_COMMAND(ID_FILE_SAVE, &CQuizDlg::OnFileSave),
        ON_COMMAND(ID_VIEW_COMMENT, &CQuizDlg::OnViewComment),
        ON_COMMAND(ID_MODE_ANSWER, &CQuizDlg::OnModeAnswer),
        ON_COMMAND(ID_MODE_EDIT, &CQuizDlg::OnModeEdit),
        ON_COMMAND(ID_FILE_CREATE, &CQuizDlg::OnFileCreate),
    };
    return DispatchMessageMap(*this, kMessageMap, event, id) || CDialog::OnMessage(event, id);
}

bool CQuizDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CSystemMenu* pSysMenu = GetSystemMenu()) {
        const QString strAboutMenu = LoadString(IDS_ABOUTBOX);
        if (!strAboutMenu.isEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }

    GetSafeHwnd()->setWindowIcon(m_hIcon);

    m_answerPane.Create(CAnswerDlg::IDD);
    m_editPane.Create(CEditDlg::IDD);

    OnModeAnswer();

    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER) ||
        !m_wndToolBar.LoadToolBar(IDR_TOOLBAR))
        MessageBox(LoadString(IDS_TOOLBAR_FAILED));
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_ALIGN_ANY | CBRS_BORDER_BOTTOM |
                             CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC);

    const QRect rcClientStart = GetClientRect();
    const QSize sizeBar = m_wndToolBar.CalcFixedLayout(false, true);
    m_wndToolBar.MoveWindow(QRect(0, 0, rcClientStart.width(), sizeBar.height()));

    QRect rect = GetWindowRect();
    rect.setHeight(rect.height() - kStartShortening);
    MoveWindow(rect);

    m_bCommentShown = false;
    return true;
}

void CQuizDlg::OnSysCommand(unsigned id, long lParam) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(id, lParam);
    }
}

void CQuizDlg::OnCancel() {
    if (MayDiscardQuestions())
        CDialog::OnCancel();
}

// New, Open and the end of the run would take questions typed since the last save with them.
bool CQuizDlg::MayDiscardQuestions() {
    return !m_questions.HasUnsavedQuestions() || AskYesNo(LoadString(IDS_UNSAVED_QUESTIONS));
}

void CQuizDlg::OnViewComment() {
    QRect rect = GetWindowRect();
    if (m_bCommentShown) {
        rect.setHeight(rect.height() - kCommentHeight);
        MoveWindow(rect);
        GetMenu()->CheckMenuItem(ID_VIEW_COMMENT, MF_BYCOMMAND | MF_UNCHECKED);
        m_bCommentShown = false;
    } else {
        rect.setHeight(rect.height() + kCommentHeight);
        MoveWindow(rect);
        m_bCommentShown = true;
        GetMenu()->CheckMenuItem(ID_VIEW_COMMENT, MF_BYCOMMAND | MF_CHECKED);
    }
}

void CQuizDlg::OnModeAnswer() {
    ShowPane(true);
    m_answerPane.ShowQuestion(m_answerPane.m_nIndex);
}

void CQuizDlg::OnModeEdit() {
    ShowPane(false);
    m_editPane.ShowQuestion(m_editPane.m_nIndex);
}

void CQuizDlg::ShowPane(bool answer) {
    // The practice pane is placed first, then the editor pane; neither changes its size.
    m_answerPane.SetWindowPos(wndTop, kPaneX, kPaneY, 0, 0,
                              SWP_NOSIZE | (answer ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    m_editPane.SetWindowPos(wndTop, kPaneX, kPaneY, 0, 0,
                            SWP_NOSIZE | (answer ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    GetMenu()->CheckMenuItem(ID_MODE_ANSWER, MF_BYCOMMAND | (answer ? MF_CHECKED : MF_UNCHECKED));
    GetMenu()->CheckMenuItem(ID_MODE_EDIT, MF_BYCOMMAND | (answer ? MF_UNCHECKED : MF_CHECKED));
}

void CQuizDlg::OnFileCreate() {
    if (!MayDiscardQuestions())
        return;
    m_answerPane.ShowQuestion(0);
    m_editPane.ShowQuestion(0);
    m_questions.ClearQuestions();
    m_answerPane.ShowQuestion(0);
    m_editPane.ShowQuestion(0);
}

// An Open that is cancelled or fails leaves both panes as they were, typed texts included.
void CQuizDlg::OnFileOpen() {
    if (!MayDiscardQuestions())
        return;
    const std::optional<QString> notice = LoadQuestionFile();
    if (!notice)
        return;
    m_answerPane.m_nIndex = 0;
    m_editPane.m_nIndex = 0;
    m_answerPane.ShowQuestion(0);
    m_editPane.ShowQuestion(0);
    if (!notice->isEmpty())
        MessageBox(*notice);
}

void CQuizDlg::OnFileSave() {
    SaveQuestionFile();
}

void CQuizDlg::OnFileQuit() {
    if (MayDiscardQuestions())
        DestroyWindow();
}

std::optional<QString> CQuizDlg::LoadQuestionFile() {
    const std::optional<QString> path = GetModalServices().ChooseFile(
        GetSafeHwnd(), QuestionFileRequest(FileDialogRequest::Mode::Open));
    if (!path)
        return std::nullopt;
    FileBytes bytes;
    std::optional<std::uintmax_t> afterZeroByte;
    FileError error;
    // The reader stops at the first zero byte, as the format has it, and so does the reading.
    if (!ReadUpToZeroByte(LocalPath(*path), bytes, afterZeroByte, error)) {
        MessageBox(FileErrorMessage(LoadString(IDS_CANNOT_READ), error));
        return std::nullopt;
    }
    // Only now, with the file read, do the caption and the list change. The old questions go
    // before the new ones are made, so that the two never take memory at once; the memory they
    // stood in serves the new ones.
    SetWindowText(*path);
    const std::size_t readable = bytes.size();
    const std::optional<Utf8Sniff> utf8 = SniffUtf8InText({bytes.data(), readable});
    try {
        ReadQuestionText(std::move(bytes), m_questions);
        m_questions.MarkSaved();      // they are the file's
    } catch (const std::exception&) { // memory ran out, or one question's texts reach 4 GiB
        return FileErrorMessage(LoadString(IDS_CANNOT_READ),
                                {FileError::Step::Read, ENOMEM, LocalPath(*path)}) +
               LoadString(IDS_LIST_EMPTIED);
    }
    QStringList notices;
    // Whatever follows a zero byte would be lost for good by a save over the file.
    if (afterZeroByte)
        notices << LoadString(IDS_AFTER_ZERO_BYTE).arg(readable).arg(*afterZeroByte);
    if (utf8)
        notices << Utf8Notice(*utf8);
    return notices.join(u"\n\n");
}

void CQuizDlg::SaveQuestionFile() {
    const std::optional<QString> path = GetModalServices().ChooseFile(
        GetSafeHwnd(), QuestionFileRequest(FileDialogRequest::Mode::Save));
    if (!path)
        return;
    // Checked before anything is written: "いいえ" leaves the file as it was.
    if (const QString question = ReadBackQuestion(m_questions);
        !question.isEmpty() && !AskYesNo(question))
        return;
    FileError error;
    const auto content = [this](const ByteSink& sink) { WriteQuestionText(m_questions, sink); };
    if (WriteWholeFileAtomically(LocalPath(*path), content, error))
        m_questions.MarkSaved();
    else
        MessageBox(FileErrorMessage(LoadString(IDS_CANNOT_SAVE), error));
}
