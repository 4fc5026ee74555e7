// The hand-over of a printed document to a word processor: the file
// KINT.INI in the work folder (Windows-1257, CR LF) holding the document's
// texts, and the start of the exporter that fills a template from it.
// The exporter is a native "wordexp" beside the program or, once a module
// provides one, the program's own hand-over (command kWordHandoverCommand,
// argument the path of KINT.INI).
#pragma once

#include <QString>
#include <QStringList>

namespace core {

inline constexpr char kWordHandoverCommand[] = "wordHandover";
// Detail rows carry this many slots.
inline constexpr int kWordDetailSlots = 200;

// KINT.INI of the work folder.
QString wordExportIniPath();

// Each writes its part of KINT.INI; false with a message when the file
// cannot be written. Line breaks in a value become blanks, so no value
// adds a line of its own.
// The file anew, holding one empty line.
bool CreateWordExportIni();
// An empty line, "[KINT]", and "Text<i>=<text>" for each non-empty text,
// i counting from 0.
bool WriteTextsToWordIni(const QStringList &texts);
// An empty line, "[KINT<n>]", and "Text<i>_<n>=<value>" for each non-empty
// slot i of 1..200 of the detail row (slot i is rowSlots[i - 1]).
bool WriteContainerPageToWordIni(const QStringList &rowSlots, int rowNumber);

// The native exporter beside the program.
QString nativeWordExporterPath();
// A native exporter is there, or a module provides the hand-over.
bool wordHandoverAvailable();
// Hands KINT.INI over: the native exporter started with "/I" + work folder +
// "KINT.INI" and "/D" + program folder (folders with a trailing separator),
// without a shell and without waiting; else the module's hand-over. A
// message when neither is there or the start fails; true when started.
bool StartWordExport();

}  // namespace core
