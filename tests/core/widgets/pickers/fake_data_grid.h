// A data grid as the pickers see it: the selected column's field and the
// fields of its record.
#pragma once

#include "core/widgets/pick_list.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

namespace pickers_test {

class FakeDataGrid : public QWidget, public core::PickReceiver {
public:
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return !readOnly; }
    void editRecord() override { ++edits; }
    void setPickedText(const QString &v) override { fields[selected] = v; }
    QString selectedFieldName() const override { return selected; }
    bool hasField(const QString &f) const override {
        return known.contains(f, Qt::CaseInsensitive);
    }
    void setFieldValue(const QString &f, const QVariant &v) override { fields[f] = v.toString(); }
    void columnExit() override { ++exits; }

    bool readOnly = false;
    QString selected = QStringLiteral("Kodas");
    QStringList known;
    QMap<QString, QString> fields;
    int edits = 0, exits = 0;
};

}  // namespace pickers_test
