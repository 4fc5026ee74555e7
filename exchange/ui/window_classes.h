// The classes the headers of the exchange windows name by pointer or
// reference only, declared once.
#pragma once

#include "exchange/work_classes.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QEvent;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace core {
class FormRegistry;
class GridEditModel;
class GridEditView;
class GridModel;
class TFilterButton;
class TFindButton;
class TValiutDlg;
class TickedListModel;
}  // namespace core

namespace db {
class Table;
}  // namespace db
