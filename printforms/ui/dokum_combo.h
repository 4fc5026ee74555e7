// A drop-down list of the stored forms of one document type, for windows
// that let the user pick the form to print with.
#pragma once

#include <QComboBox>
#include <QList>

namespace printforms {

class TDokumComboBox : public QComboBox {
public:
    explicit TDokumComboBox(QWidget *parent = nullptr);

    // The data folder whose form list is read.
    void setDatabaseName(const QString &folder);
    QString databaseName() const { return folder_; }
    void setTipas(int type);
    int tipas() const { return type_; }
    // Reads the type's forms again (number order) and selects the first.
    void LoadForms();
    // The number of the selected form; 0 when there is none.
    int Ataskaita() const;

private:
    QString folder_;
    int type_ = 0;
    QList<int> numbers_;
};

}  // namespace printforms
