// The printing types that headers name without needing their definitions.
#pragma once

namespace printforms {
class BandedReport;
class Canvas;
class PrintSource;
class VariableFillers;
}  // namespace printforms
