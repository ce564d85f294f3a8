#pragma once

#include <QDialog>

#include <memory>

// Asks for the rows, columns and spacing of the grid the selected fixtures
// are laid out in. Run once, read after acceptance.
class FormGridDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormGridDialog(QWidget *parent = nullptr);
    ~FormGridDialog() override;

    int getRows() const;
    int getColumns() const;
    int getSpacing() const;

private:
    struct Form;
    std::unique_ptr<Form> m_form;
};
