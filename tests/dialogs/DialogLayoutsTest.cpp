// Every dialog layout the programs load, in the font the programs show them
// in: each button, check box, label and group title shows its whole text in
// the place the layout gives it, and every control lies inside its dialog.
#include "platform/ui/Dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Room a push button's face keeps around its text.
constexpr int kButtonPadding = 8;
// Room a group box's frame keeps beside its title.
constexpr int kGroupTitlePadding = 16;

QString WithoutMnemonic(QString text)
{
    static const QRegularExpression mark("&(?!&)");
    return text.remove(mark);
}

struct Need {
    QString text;
    QSize size; // 0 where the control's own extent is not asked
};

// What a control needs to show its text whole; an empty text for none.
Need NeedOf(QWidget* w)
{
    const QFontMetrics fm(w->font());
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        const QString text = WithoutMnemonic(b->text());
        return {text, QSize(fm.horizontalAdvance(text) + kButtonPadding, fm.height())};
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        return {b->text(), QSize(b->sizeHint().width(), fm.height())};
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap())
            return {l->text(), QSize(0, l->heightForWidth(l->width()))};
        return {l->text(), QSize(l->sizeHint().width(), fm.height())};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QString text = WithoutMnemonic(g->title());
        return {text, QSize(fm.horizontalAdvance(text) + kGroupTitlePadding, 0)};
    }
    return {};
}

std::vector<UINT> DialogIds()
{
    std::vector<UINT> ids;
    for (const QString& file : QDir(":/dialogs").entryList({"*.ui"}))
        ids.push_back(file.section('.', 0, 0).toUInt());
    return ids;
}

} // namespace

TEST(DialogLayouts, EveryTextFitsItsControlInsideItsDialog)
{
    const std::vector<UINT> ids = DialogIds();
    ASSERT_GT(ids.size(), 100u) << "the layouts are linked into the program";
    for (UINT id : ids) {
        CDialog dialog(id);
        ASSERT_TRUE(dialog.Create(id)) << "dialog " << id;
        QWidget* form = dialog.GetWidget();
        const std::string title = form->windowTitle().toStdString();
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (w->isHidden() || (w->parentWidget() && w->parentWidget()->isHidden()))
                continue;
            const Need need = NeedOf(w);
            if (need.text.isEmpty())
                continue;
            EXPECT_LE(need.size.width(), w->width())
                << "dialog " << id << " " << title << ": \"" << need.text.toStdString() << "\" is cut at the side";
            EXPECT_LE(need.size.height(), w->height())
                << "dialog " << id << " " << title << ": \"" << need.text.toStdString() << "\" is cut at the top or bottom";
            const QRect at(w->mapTo(form, QPoint(0, 0)), w->size());
            EXPECT_TRUE(form->rect().contains(at))
                << "dialog " << id << " " << title << ": \"" << need.text.toStdString() << "\" lies outside the dialog";
        }
        dialog.DestroyWindow();
    }
}
