// Answering a file box as a person does: the name typed into its name field
// in a folder, then Return; and the file to choose written first.
#pragma once

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// The box closes on Return; one that stays open fails the test and is cancelled.
inline void TypeIntoFileBox(QFileDialog* box, const QString& folder, const QString& names)
{
    box->setDirectory(folder);
    auto* field = box->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->setText(names);
    QTest::keyClick(field, Qt::Key_Return);
    if (box->isVisible()) {
        ADD_FAILURE() << "the box stayed open on " << field->text().toStdString();
        box->reject();
    }
}

inline void WriteChosenFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An answer for ModalAnswers: the dialog must be a file box; its title goes
// into *title and `names` are typed into it.
inline std::function<void(QDialog*)> FileBoxAnswer(const QString& folder, const QString& names, QString* title)
{
    return [folder, names, title](QDialog* dialog) {
        auto* box = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(box, nullptr) << dialog->windowTitle().toStdString();
        *title = box->windowTitle();
        TypeIntoFileBox(box, folder, names);
    };
}
