// Remembers what the user last entered in a query window: its controls are
// stored in the open database's settings file (section "Query" followed by the
// window's help-context number) when it closes and put back when it opens.
#pragma once

#include "core/ui/widgets_forward.h"
#include "platform/forward.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace core {

class TUzklParametrai : public QObject {
    Q_OBJECT
public:
    // The owner's help-context number is its int property "helpContext"
    // (none: 0, section "Query0"); a text property "querySection" names the
    // section instead.
    explicit TUzklParametrai(QWidget *owner);

    // The window's "Įsiminti parametrus" box; may stay unset.
    QPointer<QCheckBox> CheckBoxIsiminti;
    QString SectionName;

    // Restores the owner's controls when "@@Isiminti" is on.
    void Load(const QString &fileName);
    // Stores the owner's controls (only "@@Isiminti" when the box is off).
    void Save(const QString &fileName);
    // Empties the plain edits (date edits too) inside the container, also in
    // group boxes, panels and on pages; other controls keep their values.
    void ClearEdits(QWidget *container);

private:
    void computeSection();
    void StoreControl(ini::IniFile &f, QWidget *w);
    void RestoreControl(ini::IniFile &f, QWidget *w);
    QWidget *owner_;
};

}  // namespace core
