// The classes the headers of the bank windows name by pointer or reference
// only, declared once.
#pragma once

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace core {
class FormRegistry;
class WorkProgress;
}  // namespace core
