#include "platform/ui/ComboEditField_p.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>

namespace {

// Until the box first takes the focus, its field holds a completer over no
// list: the toolkit makes one over the box's list for a field without any,
// at a cost a box nobody types into does not need. The box's current item
// still sets that one's prefix, which the real one takes over.
class CompleterOnFirstFocus : public QObject {
public:
    explicit CompleterOnFirstFocus(QComboBox* box) : QObject(box), m_box(box) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_box && e->type() == QEvent::FocusIn) {
            MakeCompleter();
            m_box->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // As QComboBox::setLineEdit makes it.
    void MakeCompleter()
    {
        QLineEdit* edit = m_box->lineEdit();
        if (!edit)
            return;
        QCompleter* standIn = edit->completer();
        auto* completer = new QCompleter(m_box->model(), edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCompletionColumn(m_box->modelColumn());
        if (standIn)
            completer->setCompletionPrefix(standIn->completionPrefix());
        m_box->setCompleter(completer); // deletes the stand-in, a child of the field
        // The field, counted as focused already, hears the completer now; it
        // does again as the focus reaches it, and would twice.
        QObject::disconnect(completer, nullptr, edit, nullptr);
    }

    QComboBox* m_box;
};

} // namespace

void GiveComboEditField(QComboBox* box)
{
    auto* edit = new QLineEdit(box);
    auto* standIn = new QCompleter(edit);
    standIn->setCompletionMode(QCompleter::InlineCompletion);
    edit->setCompleter(standIn);
    // An edit field given rather than setEditable(true), which also makes the
    // drop-down list at once: the list is made when it first opens.
    box->setLineEdit(edit);
    box->installEventFilter(new CompleterOnFirstFocus(box));
}
