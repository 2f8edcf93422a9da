/*
 * Shows a form filled from a printer's current page layout and writes the choice back when OK is
 * pressed. The constructor builds the controls and copies the layout into them; from then on the
 * printer is left alone until accept() reads the controls again, checks them and sets one new
 * layout. A refusal goes to the warn callback and returns before the dialog closes, so the user
 * can correct the values. The printer is borrowed and has to outlive the form.
 */
#include "platform/ui/print/PageSetupForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The papers offered; the printer's own, when another, comes first.
constexpr QPageSize::PageSizeId kPapers[] = {QPageSize::A3,     QPageSize::A4,     QPageSize::A5,
                                              QPageSize::B4,     QPageSize::B5,     QPageSize::JisB4,
                                              QPageSize::JisB5,  QPageSize::Letter, QPageSize::Legal,
                                              QPageSize::Executive};
constexpr double kMaxMarginMm = 500;
constexpr int kMarginDecimals = 1;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

} // namespace

PageSetupForm::PageSetupForm(QPrinter* printer, QWidget* parent, std::function<void(const char*)> warn)
    : QDialog(parent), m_printer(printer), m_warn(std::move(warn))
{
    setWindowTitle(Utf8("页面设置"));
    const QPageLayout layout = printer->pageLayout();
    auto* column = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(Utf8("纸张"), this);
    auto* paperRow = new QGridLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    auto* paperLabel = new QLabel(Utf8("大小(&Z):"), paperBox);
    paperLabel->setBuddy(m_paper);
    paperRow->addWidget(paperLabel, 0, 0);
    paperRow->addWidget(m_paper, 0, 1);
    const QPageSize current = layout.pageSize();
    bool listed = false;
    // isEquivalentTo compares dimensions, not names, so a printer's A4 under another name counts
    // as listed and is not offered twice.
    for (QPageSize::PageSizeId id : kPapers)
        listed = listed || current.isEquivalentTo(QPageSize(id));
    if (!listed && current.isValid())
        AddPaper(current);
    for (QPageSize::PageSizeId id : kPapers)
        AddPaper(QPageSize(id));
    // Runs once the list is complete, since the printer's own paper may have shifted the indexes
    // by one. With no match, the combo box stays on its first entry.
    for (int i = 0; i < m_paper->count(); ++i)
        if (current.isEquivalentTo(m_paper->itemData(i).value<QPageSize>()))
            m_paper->setCurrentIndex(i);
    column->addWidget(paperBox);

    auto* orientationBox = new QGroupBox(Utf8("方向"), this);
    auto* orientationRow = new QVBoxLayout(orientationBox);
    // The two buttons exclude each other because they share orientationBox as parent.
    m_portrait = new QRadioButton(Utf8("纵向(&O)"), orientationBox);
    m_landscape = new QRadioButton(Utf8("横向(&A)"), orientationBox);
    orientationRow->addWidget(m_portrait);
    orientationRow->addWidget(m_landscape);
    (layout.orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);
    column->addWidget(orientationBox);

    auto* marginBox = new QGroupBox(Utf8("页边距(毫米)"), this);
    auto* margins = new QGridLayout(marginBox);
    // Asked for in millimetres whatever unit the layout itself is kept in.
    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    // Each margin takes two grid columns, label and box, so the second pair of a row starts at
    // column 2.
    m_left = AddMargin(margins, 0, 0, "左(&L):", mm.left());
    m_right = AddMargin(margins, 0, 2, "右(&R):", mm.right());
    m_top = AddMargin(margins, 1, 0, "上(&T):", mm.top());
    m_bottom = AddMargin(margins, 1, 2, "下(&B):", mm.bottom());
    column->addWidget(marginBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Utf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Utf8("取消"));
    // accept() is virtual, so this connection reaches the checks in PageSetupForm::accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

void PageSetupForm::AddPaper(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const QString text =
        Utf8("%1 (%2 × %3 毫米)").arg(size.name()).arg(mm.width(), 0, 'f', 0).arg(mm.height(), 0, 'f', 0);
    // The size travels as the item's data, so accept() never has to parse the text. The text
    // rounds to whole millimetres: Letter, 215.9 by 279.4, reads 216 × 279.
    m_paper->addItem(text, QVariant::fromValue(size));
}

QDoubleSpinBox* PageSetupForm::AddMargin(QGridLayout* grid, int row, int column, const char* label, double mm)
{
    auto* box = new QDoubleSpinBox(grid->parentWidget());
    // Decimals and range come before the value, because the box rounds and clamps what it is
    // given: under its default maximum of 99.99 a margin of 120 would be cut. A margin of 12.34
    // becomes 12.3, and that is what OK writes back.
    box->setDecimals(kMarginDecimals);
    box->setRange(0, kMaxMarginMm);
    box->setValue(mm);
    auto* name = new QLabel(Utf8(label), grid->parentWidget());
    name->setBuddy(box);
    grid->addWidget(name, row, column);
    grid->addWidget(box, row, column + 1);
    return box;
}

// Margins that leave no room on the paper are refused, the form kept open.
void PageSetupForm::accept()
{
    const QPageSize paper = m_paper->currentData().value<QPageSize>();
    const QPageLayout::Orientation orientation =
        m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    QSizeF room = paper.size(QPageSize::Millimeter);
    // Paper sizes are kept upright, so landscape swaps the sides before the check: A4 becomes 297
    // wide and 210 high. Left and right margins of 105 each are then fine, while in portrait they
    // add up to the full 210 and are refused, as equality leaves no width.
    if (orientation == QPageLayout::Landscape)
        room.transpose();
    if (margins.left() + margins.right() >= room.width() || margins.top() + margins.bottom() >= room.height()) {
        m_warn("页边距太大：纸张上没有留下打印的地方。");
        return;
    }
    // The empty last argument sets the layout's minimum margins to zero, so the layout itself
    // holds back no margin; a refusal can still come from setPageLayout below.
    const QPageLayout layout(paper, orientation, margins, QPageLayout::Millimeter, QMarginsF());
    if (!m_printer->setPageLayout(layout)) {
        m_warn("打印机不接受这样的纸张和页边距。");
        return;
    }
    QDialog::accept();
}
