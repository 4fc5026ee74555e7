// The print containers of the low-value asset documents and card: type 79
// the write-off act (TTTDokNuContainer), 80 the transfer act
// (TTTDokViContainer), each filled from the document window's model (a
// confirmed write-off from its movement rows), and 81 the card
// (TTTKortelContainer) from the card view; with their designer menus
// (TfrmDok_TTNur, TfrmDok_TTVid, TfrmDok_TTKortel and the shared groups of
// TfrmDok_TTbendra).
#pragma once

#include "printforms/container.h"

namespace lowvalue {

inline constexpr int kWriteOffActType = 79;
inline constexpr int kTransferActType = 80;
inline constexpr int kCardPrintType = 81;

class TTTDokNuContainer : public printforms::Container {
public:
    TTTDokNuContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TTTDokViContainer : public printforms::Container {
public:
    TTTDokViContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

class TTTKortelContainer : public printforms::Container {
public:
    TTTKortelContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Registers the three containers and their menus.
void registerLowValueContainers();

}  // namespace lowvalue
