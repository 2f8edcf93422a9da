// The page setup of a printer that Qt's own page setup refuses (its PDF
// writer): the paper size, the orientation and the margins in millimetres,
// set as the printer's page layout on OK.
#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QGridLayout;
class QPageSize;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;

class PageSetupForm : public QDialog {
public:
    // `warn` shows why values are refused.
    PageSetupForm(QPrinter* printer, QWidget* parent, std::function<void(const char*)> warn);

    void accept() override;

private:
    void AddPaper(const QPageSize& size);
    QDoubleSpinBox* AddMargin(QGridLayout* grid, int row, int column, const char* label, double mm);

    QPrinter* m_printer;
    std::function<void(const char*)> m_warn;
    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QDoubleSpinBox* m_left = nullptr;
    QDoubleSpinBox* m_top = nullptr;
    QDoubleSpinBox* m_right = nullptr;
    QDoubleSpinBox* m_bottom = nullptr;
};
