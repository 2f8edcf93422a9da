/*
 * Asks the user for one or more files. CFileDialog gathers the options in m_request, and DoModal
 * passes them to the installed handler or, without one, to RunQtDialog, which builds a Qt file box
 * with the extras asked for. The answer comes back as one string with a line break between paths,
 * which DoModal splits into m_pathNames. The check box, choice and filter index are held by
 * pointer, and RunQtDialog writes them back only after OK.
 */
#include "platform/ui/FileDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/FileBoxPanel.h"
#include "platform/ui/FilePreviewArea_p.h"
#include "platform/ui/IdlePump_p.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>

#include <utility>

namespace {

// A static inside the function is made on first use, so a handler can be set even while other
// statics are being initialised.
FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

// Whether a filter's text ends in its patterns, as in "B (*.c)". The box
// takes the last parenthesised part for the patterns, so a text such as
// "图像(bmp,jpg)" must have them added or it lists no file.
bool ShowsPatterns(const QString& text)
{
    const qsizetype open = text.lastIndexOf('(');
    if (!text.endsWith(')') || open < 0)
        return false;
    // For "B (*.c)" this is "*.c)", which has a wildcard; for "图像(bmp,jpg)" it is "bmp,jpg)",
    // which has none.
    const QString inside = text.mid(open + 1);
    return inside.contains('*') || inside.contains('?');
}

// "A|*.a;*.b|B (*.c)|*.c||" → "A (*.a *.b)", "B (*.c)": a text that shows
// its patterns already keeps them.
QStringList ToQtFilters(const CString& filter)
{
    const QStringList parts = filter.ToQString().split('|');
    QStringList filters;
    // Texts and patterns alternate, so the step is two, and a last text without its pattern is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The closing "||" splits into empty parts, which end the list.
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << (ShowsPatterns(parts[i]) ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return filters;
}

// The box's type and date columns in the programs' language. Qt's file
// model writes its dates in the system's locale, not the programs', and a
// folder's type in English: Qt's catalogue has that word only under the
// file box's own name. A file's type is already the default locale's.
class FileColumnsInProgramLocale : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kTypeColumn = 2;
        constexpr int kDateColumn = 3;
        // Null when the source is some other model; the data then passes through unchanged.
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        // The file model understands only its own indexes, not those of the proxy.
        const QModelIndex source = mapToSource(index);
        if (index.column() == kTypeColumn && files->isDir(source))
            return QFileDialog::tr("Folder");
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// The date column as wide as the widest date written the programs' way;
// Qt's width suits its own, shorter format. The box grows by as much, so
// that the list shows the wider column without scrolling.
void FitDateColumn(QFileDialog& box)
{
    constexpr int kDateColumn = 3;
    constexpr int kCellPadding = 16;
    auto* list = box.findChild<QTreeView*>("treeView");
    if (!list)
        return;
    // Day, month, hour and minute all have two digits here, so formats without leading zeros reach
    // their full length.
    const QDateTime widest(QDate(2000, 12, 28), QTime(23, 58));
    const int wanted =
        list->fontMetrics().horizontalAdvance(QLocale().toString(widest, QLocale::ShortFormat)) + kCellPadding;
    // If the text and padding need 150 pixels and the column has 120, column and box both grow by
    // 30. A column already wide enough is left alone.
    const int grown = wanted - list->header()->sectionSize(kDateColumn);
    if (grown <= 0)
        return;
    list->header()->resizeSection(kDateColumn, wanted);
    const QSize natural = box.sizeHint();
    box.resize(natural.width() + grown, natural.height());
}

// OK waits for the panel to take its data; a refused value keeps the box open.
class PanelFileBox : public QFileDialog {
public:
    explicit PanelFileBox(CFileBoxPanel* panel) : m_panel(panel) {}
    ~PanelFileBox() override
    {
        // The panel's widget is a child of the box, so its window is destroyed here, before the
        // base destructor deletes the children. The panel object itself stays with the caller.
        if (m_panel)
            m_panel->DestroyWindow();
    }
    void accept() override
    {
        // A panel whose window was not made has no data to take and must not block OK.
        if (m_panel && m_panel->GetSafeHwnd() && !m_panel->UpdateData(TRUE))
            return;
        QFileDialog::accept();
    }

private:
    CFileBoxPanel* m_panel;
};

int RunQtDialog(const FileDialogRequest& request, CString& chosen)
{
    // Without a widget application there is no screen to ask on.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return IDCANCEL;
    PanelFileBox box(request.panel);
    // The proxy model, the tree view and the grid rows added below exist only in Qt's own box, not
    // in the system's.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setProxyModel(new FileColumnsInProgramLocale(&box));
    FitDateColumn(box);
    box.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Several files can be chosen only when opening; for saving the flag is ignored.
    const bool many = request.open && (request.flags & OFN_ALLOWMULTISELECT);
    // Multiple choice is tested first, then the must-exist flag; saving, or opening without either
    // flag, accepts a name that does not exist.
    box.setFileMode(many ? QFileDialog::ExistingFiles
                    : request.open && (request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                          : QFileDialog::AnyFile);
    // The Qt option has the opposite sense: without OFN_OVERWRITEPROMPT the question is turned
    // off.
    box.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
    const QStringList filters = ToQtFilters(request.filter);
    box.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters[1]. Zero or a number past the end leaves the
    // box's own selection.
    if (request.filterIndex && *request.filterIndex >= 1 && *request.filterIndex <= filters.size())
        box.selectNameFilter(filters[*request.filterIndex - 1]);
    box.setDefaultSuffix(request.defaultExt.ToQString());
    if (!request.initialDir.IsEmpty())
        box.setDirectory(request.initialDir.ToQString());
    // Follows setDirectory, so that a bare file name is looked for in the initial folder.
    if (!request.fileName.IsEmpty())
        box.selectFile(request.fileName.ToQString());
    QCheckBox* check = nullptr;
    if (!request.checkText.IsEmpty() && request.checkState) {
        check = new QCheckBox(request.checkText.ToQString(), &box);
        check->setChecked(*request.checkState != 0);
        // Each extra takes the next free row across all columns, so the order of these steps is
        // the order on screen: check box, then choice, then panel.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(check, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (!request.title.IsEmpty())
        box.setWindowTitle(request.title.ToQString());
    if (!request.okText.IsEmpty())
        box.setLabelText(QFileDialog::Accept, request.okText.ToQString());
    QRadioButton* second = nullptr;
    if (request.choice && !request.choiceTexts[0].IsEmpty()) {
        auto* group = new QGroupBox(request.choiceGroup.ToQString(), &box);
        auto* row = new QHBoxLayout(group);
        auto* first = new QRadioButton(request.choiceTexts[0].ToQString(), group);
        // Only the second button is kept: the two exclude each other, so its state alone gives the
        // answer, 0 for the first and 1 for the second.
        second = new QRadioButton(request.choiceTexts[1].ToQString(), group);
        row->addWidget(first);
        row->addWidget(second);
        (*request.choice ? second : first)->setChecked(true);
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(group, grid->rowCount(), 0, 1, grid->columnCount());
    }
    AddFilePreview(box, request);
    // Comes after the box is set up, because CreateIn needs its grid. If it fails the box still
    // runs, and accept() skips the panel.
    if (request.panel)
        request.panel->CreateIn(&box);
    // Cancel returns here, before any of the caller's values are written.
    if (IdlePump::RunOwnLoop([&box] { return box.exec(); }) != QDialog::Accepted || box.selectedFiles().isEmpty())
        return IDCANCEL;
    if (check)
        *request.checkState = check->isChecked() ? 1 : 0;
    if (second)
        *request.choice = second->isChecked() ? 1 : 0;
    // Back to counting from 1: the filter at index 1 is stored as 2. Two filters with the same
    // text both give the first one's number.
    if (request.filterIndex && filters.contains(box.selectedNameFilter()))
        *request.filterIndex = int(filters.indexOf(box.selectedNameFilter())) + 1;
    chosen = CString::FromQString(many ? box.selectedFiles().join('\n') : box.selectedFiles().first());
    return IDOK;
}

} // namespace

// Returns the handler it replaces, so a caller can put it back; setting an empty one brings back
// the Qt box.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) { return std::exchange(Handler(), std::move(handler)); }

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd*)
{
    m_request.open = bOpenFileDialog;
    // Null arguments become empty strings, which RunQtDialog takes as not given.
    m_request.defaultExt = lpszDefExt ? lpszDefExt : "";
    m_request.fileName = lpszFileName ? lpszFileName : "";
    m_request.flags = dwFlags;
    m_request.filter = lpszFilter ? lpszFilter : "";
}

INT_PTR CFileDialog::DoModal()
{
    m_request.initialDir = m_strInitialDir;
    // Points at the member, so the filter the user picked is in m_nFilterIndex afterwards and is
    // preselected on the next run.
    m_request.filterIndex = &m_nFilterIndex;
    CString chosen;
    const int result = Handler() ? Handler()(m_request, chosen) : RunQtDialog(m_request, chosen);
    if (result != IDOK || chosen.IsEmpty())
        return IDCANCEL;
    // Cleared only once there is an answer: a cancelled run keeps the paths of the one before.
    m_pathNames.RemoveAll();
    int from = 0;
    // Empty pieces are skipped: "a\n\nb" adds "a" for the break at 1, nothing for the break at 2,
    // and the code after the loop adds "b" from 3.
    for (int end; (end = chosen.Find('\n', from)) >= 0; from = end + 1)
        if (end > from)
            m_pathNames.Add(chosen.Mid(from, end - from));
    if (from < chosen.GetLength())
        m_pathNames.Add(chosen.Mid(from));
    // An answer of nothing but line breaks counts as Cancel.
    if (m_pathNames.GetSize() == 0)
        return IDCANCEL;
    m_strPathName = m_pathNames[0];
    return IDOK;
}

void CFileDialog::AddCheckBox(const char* text, int* state)
{
    m_request.checkText = text ? text : "";
    // Only the pointer is kept, so the variable must live until DoModal returns. A null one means
    // no check box.
    m_request.checkState = state;
}

void CFileDialog::SetPreview(const char* text, int* on, FilePreviewPainter painter, bool pans)
{
    m_request.previewText = text ? text : "";
    m_request.previewOn = on;
    m_request.preview = std::move(painter);
    m_request.previewPans = pans;
}

void CFileDialog::AddChoice(const char* group, const char* first, const char* second, int* state)
{
    m_request.choiceGroup = group ? group : "";
    m_request.choiceTexts[0] = first ? first : "";
    m_request.choiceTexts[1] = second ? second : "";
    // Kept as a pointer and written on OK, so it too must outlast DoModal. The buttons appear only
    // if the first text is not empty.
    m_request.choice = state;
}

CString CFileDialog::GetFileExt() const
{
    const int slash = m_strPathName.ReverseFind('/');
    const int dot = m_strPathName.ReverseFind('.');
    // A dot counts only after the last slash: "/a.b/c" has its dot at 2 and slash at 4, so there
    // is no extension. With neither found, -1 > -1 is false and the result is empty too.
    return dot > slash ? m_strPathName.Mid(dot + 1) : CString();
}
