// The settlement act list TPoFSudSar (opens the act window on the chosen act
// or a new one) and the query TPoFSuderSarUzkl, which previews the chosen
// acts in a stored form of type 52.
#pragma once

#include "core/ui/report_windows.h"
#include "core/forward.h"
#include "printforms/forward.h"

class QComboBox;

namespace debts {

struct ActListParams;

inline constexpr char kActListClass[] = "TPoFSudSar";
inline constexpr char kActListQueryClass[] = "TPoFSuderSarUzkl";

class TPoFSuderSarUzkl : public core::ReportQueryWindow {
    Q_OBJECT
public:
    explicit TPoFSuderSarUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TPoFSuderSarUzkl() override;

    void recordOk() override;
    // The parameters as the controls give them; false (a message shown) for
    // an empty period.
    bool parameters(ActListParams *p);
    // The preview of the chosen form over the acts (tests replace it).
    std::function<void(int formNo, const printforms::PrintSource &source)> preview;

    QLineEdit *EditLaikotarpis, *EditKlientas, *EditTiekejas, *EditKlientuGrupe;
    QCheckBox *CheckBoxPatvirtinti, *CheckBoxSuderinimo, *CheckBoxTrisaliai;
    QComboBox *DokumComboBox;
    QCheckBox *CheckBoxIsiminti = nullptr;
    QPushButton *SpeedButton1 = nullptr;

private:
    QList<int> formNumbers_;
};

void registerActListWindows(core::FormRegistry &registry);

}  // namespace debts
