#include "ModalServices.h"

#include "Dialog.h"
#include "LayerTexts.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStyle>
#include <QTreeView>

class ModalServices::Showing {
public:
    Showing() { ++s_depth; }
    ~Showing() { --s_depth; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
};

void ModalServices::MessageBox(QWidget* owner, const QString& text, const QString& caption) {
    Showing showing;
    ShowMessage(owner, text, caption);
}

bool ModalServices::AskYesNo(QWidget* owner, const QString& text, const QString& caption) {
    Showing showing;
    return ShowQuestion(owner, text, caption);
}

std::optional<QString> ModalServices::ChooseFile(QWidget* owner, const FileDialogRequest& request) {
    Showing showing;
    return ShowFileDialog(owner, request);
}

int ModalServices::RunModal(CDialog& dialog) {
    Showing showing;
    return ShowDialog(dialog);
}

namespace {

// Icons and types from a file's name and kind alone. Qt's own provider guesses a type from the
// content of a file whose name does not tell it, and opening, say, /proc/kmsg to look blocks. The
// icons are the style's own, so that they are there on a desktop without an icon theme too.
class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override {
        const QStyle* style = QApplication::style();
        switch (type) {
        case Computer:
            return style->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop:
            return style->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan:
            return style->standardIcon(QStyle::SP_TrashIcon);
        case Network:
            return style->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive:
            return style->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder:
            return style->standardIcon(QStyle::SP_DirIcon);
        case File:
            break;
        }
        return style->standardIcon(QStyle::SP_FileIcon);
    }
    QIcon icon(const QFileInfo& info) const override {
        return icon(info.isRoot() ? Drive : info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return LoadLayerText(LayerText::FolderType);
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? LoadLayerText(LayerText::FileType)
                                : suffix.toUpper() + LoadLayerText(LayerText::FileOfType);
    }
};

// The dialog's list as the file system model gives it, with the dates in the Japanese form of the
// dialog's other texts (the model writes them in the system's form).
class JapaneseDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() != kDateColumn || !files)
            return QIdentityProxyModel::data(index, role);
        return QLocale(QLocale::Japanese, QLocale::Japan)
            .toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }

private:
    static constexpr int kDateColumn = 3; // name, size, type, date
};

// The detail view's columns as wide as what they show, once the folder's entries are in; the last
// one takes what room is left.
void FitColumns(QFileDialog& dialog) {
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QTreeView*>();
    if (!files || !view)
        return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [view] {
        for (int column = 0; column < view->model()->columnCount(); ++column)
            view->resizeColumnToContents(column);
    });
}

// A box at least as wide as its caption with the title bar's icon and buttons beside it, so that
// a window manager shows the whole caption however short the text is.
void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 6 * titleBar;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

class QtModalServices final : public ModalServices {
    void ShowMessage(QWidget* owner, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, owner);
        box.setTextFormat(Qt::PlainText);
        FitCaption(box);
        box.exec();
    }

    bool ShowQuestion(QWidget* owner, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        owner);
        box.setTextFormat(Qt::PlainText);
        FitCaption(box);
        box.button(QMessageBox::Yes)->setText(LoadLayerText(LayerText::Yes));
        box.button(QMessageBox::No)->setText(LoadLayerText(LayerText::No));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    std::optional<QString> ShowFileDialog(QWidget* owner,
                                          const FileDialogRequest& request) override {
        // Qt's dialog keeps its history and last folder in a settings file of the user's
        // (QtProject.conf). This program keeps no settings: the user's settings are looked for in
        // a folder that cannot exist, so the dialog reads none and writes none.
        QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope,
                           QStringLiteral("/dev/null"));
        // Qt's own dialog, so that it behaves the same on every desktop.
        NameOnlyIconProvider icons; // outlives the dialog that uses it
        QFileDialog dialog(owner, request.title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setIconProvider(&icons);
        dialog.setProxyModel(new JapaneseDates(&dialog));
        FitColumns(dialog);
        // Where the last file was chosen, in this run.
        if (!m_folder.isEmpty())
            dialog.setDirectory(m_folder);
        dialog.setNameFilters(request.filters);
        if (!request.filters.isEmpty())
            dialog.selectNameFilter(request.filters.front());
        const bool open = request.mode == FileDialogRequest::Mode::Open;
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        const QString chosen = dialog.selectedFiles().front();
        m_folder = QFileInfo(chosen).absolutePath();
        return chosen;
    }

    int ShowDialog(CDialog& dialog) override {
        return static_cast<QDialog*>(dialog.GetSafeHwnd())->exec();
    }

    QString m_folder; // of the file chosen last
};

QtModalServices g_qtServices;
ModalServices* g_services = &g_qtServices;

} // namespace

ModalServices& GetModalServices() {
    return *g_services;
}

ModalServices* SetModalServices(ModalServices* services) {
    ModalServices* previous = g_services;
    g_services = services ? services : &g_qtServices;
    return previous;
}

void AfxMessageBox(const QString& text) {
    CDialog* main = AfxGetMainWnd();
    GetModalServices().MessageBox(main ? main->GetSafeHwnd() : nullptr, text,
                                  QCoreApplication::applicationName());
}
