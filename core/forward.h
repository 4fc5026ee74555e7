// The core types that headers name without needing their definitions (and
// the platform's, which come with them).
#pragma once

#include "platform/forward.h"

namespace core {
class Checks;
class CommandRegistry;
class FormRegistry;
class GridEditModel;
class GridEditView;
class GridModel;
class MirroredRowsFilter;
class PageDescription;
class ReferenceLookups;
class RowsGridModel;
class RowsGridView;
class SortGroupPanelBox;
class TDBSortGrid;
class TDataSource;
class TFilterButton;
class TFindButton;
class TSearchPanel;
class TUzklParametrai;
class TValiutDlg;
class TextListPrinter;
class TickedListModel;
class WorkProgress;
struct Answers;
struct CompanySettings;
struct FileNumberRule;
struct GridEditColumn;
struct OpenRequest;
struct OperationLine;
struct SqlLines;
}  // namespace core
