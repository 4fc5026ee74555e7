// The printed-form document types of the fixed-asset windows.
#pragma once

namespace fixedassets {

inline constexpr int kRunDocumentType = 16;        // "IT Nusidevėjimas"
inline constexpr int kCardDocumentType = 22;       // "IT kortelė"
inline constexpr int kRegisterDocumentType = 23;   // "IT sąrašas"
inline constexpr int kClassesDocumentType = 24;    // "IT klasės"
inline constexpr int kGroupsDocumentType = 25;     // "IT grupės"
inline constexpr int kCodesDocumentType = 26;      // "IT amort. šifrai"
inline constexpr int kMethodsDocumentType = 27;    // "IT skaičiavimo būdai" (28 the same)
inline constexpr int kMethodsDocumentType2 = 28;
inline constexpr int kReasonsDocumentType = 29;    // "Pirkimo, nurašymo, pardavimo priežastys"
inline constexpr int kKindsDocumentType = 57;      // "IT rūšys"
inline constexpr int kPlacesDocumentType = 58;     // "IT buvimo vietos"
inline constexpr int kMileageDocumentType = 62;    // "Ridos reikšmės"
inline constexpr int kStatesDocumentType = 63;     // "IT stovis"
inline constexpr int kTransferActDocumentType = 17;       // "IT Perdavimas"
inline constexpr int kActDocumentType = 18;               // "IT Aktas"
inline constexpr int kServiceActDocumentType = 30;        // "Eksploatacijos aktas"
inline constexpr int kWriteOffActDocumentType = 31;       // "Nurašymo aktas"
inline constexpr int kSaleActDocumentType = 32;           // "Pardavimo aktas"
inline constexpr int kNewCardsListDocumentType = 47;      // "Sąrašas: Naujos ilg. turto kortelės"
inline constexpr int kBalancesListDocumentType = 48;      // "Sąrašas: Ilgalaikio turto likučiai"
inline constexpr int kMoveActDocumentType = 49;           // "Perkėlimo aktas"

}  // namespace fixedassets
