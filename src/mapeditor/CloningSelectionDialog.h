#pragma once

#include <QDialog>

#include <memory>

// Asks how many copies of the selected pattern to look for across and down
// the map, and how many fixtures lie between two copies.
class CloningSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CloningSelectionDialog(QWidget *parent = nullptr);
    ~CloningSelectionDialog() override;

    // Each field read as a decimal number; 0 when it holds none.
    int getRows() const;
    int getColumns() const;
    int getRowsSpace() const;
    int getColumnsSpace() const;

private:
    struct Form;
    std::unique_ptr<Form> m_form;
};
