// The form list "Dokumentų formos": the forms of one document type chosen by
// module and type, the type's default form, and the entries to the designer,
// the import and the export of forms.
#pragma once

#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace printforms {

// What the designer is asked to open.
enum class DesignRequest { Existing, New, Copy };
using FormDesignerOpener = std::function<void(int type, int form, DesignRequest request)>;
// Set by the designer's module; without it "Gerai" does nothing.
void SetFormDesignerOpener(FormDesignerOpener opener);

class TPoFList : public QWidget, public core::RecordWindow {
public:
    TPoFList(const QString &dataFolder, int moduleIndex, QWidget *parent = nullptr);

    void chooseModule(int index);
    void chooseType(int listIndex);
    // Re-reads the forms of the chosen type.
    void reload();
    // The import road from a chosen .pdb or form list file (after the file
    // dialog).
    void importFrom(const QString &file);
    void exportForms();

    int chosenType() const;
    // The form under the cursor; 0 when the grid is empty.
    int currentForm() const;

    QComboBox *modules() const { return modules_; }
    QComboBox *types() const { return types_; }
    QSpinBox *defaultForm() const { return default_; }
    QTreeWidget *grid() const { return grid_; }

    void recordOk() override;
    void recordNew() override;
    void recordCopy() override;
    void recordDelete() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;

private:
    void openDesigner(DesignRequest request);

    QString folder_;
    QList<int> typeNumbers_;
    QComboBox *modules_;
    QComboBox *types_;
    QSpinBox *default_;
    QTreeWidget *grid_;
    QPushButton *import_;
    QPushButton *export_;
    bool filling_ = false;
};

// Registers "TPoFList" (the open database's forms).
void registerFormListWindows(core::FormRegistry &registry);

}  // namespace printforms
