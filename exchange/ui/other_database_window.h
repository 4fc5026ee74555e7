// "Importas" (TPoFImport): reference data from another company database,
// shown modally by the hub over the other database's data folder. Left the
// four kinds, right the chosen kind's items (several may be chosen);
// "Importuoti" copies the chosen items.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QDialog>

#include <memory>

namespace exchange {

class OtherDatabaseImport;

class TPoFImport : public QDialog {
    Q_OBJECT
public:
    explicit TPoFImport(const QString &otherFolder, QWidget *parent = nullptr);
    ~TPoFImport() override;

    QLabel *caption() const { return Label1; }
    QListWidget *kinds() const { return ListBox1; }
    QListWidget *items() const { return ListBox2; }
    QPushButton *importButton() const { return ButtonImp; }

    void FormActivate();
    void ListItems();
    void ListBox1Click();
    void ListBox2Click();
    void ButtonImpClick();
    void ButtonNutrauktiClick();
    void ButtonPagalbaClick();

private:
    std::unique_ptr<OtherDatabaseImport> import_;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QPushButton *ButtonImp = nullptr;
    QPushButton *ButtonNutraukti = nullptr;
    QPushButton *ButtonPagalba = nullptr;
};

void registerOtherDatabaseWindow(core::FormRegistry &registry);

}  // namespace exchange
