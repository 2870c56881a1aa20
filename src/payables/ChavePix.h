#pragma once
// PIX keys and copy-and-paste codes of a payable, without window or database: the key types
// with their lengths, what typing a key keeps, the key's format checks, and the check of a
// pasted BR Code (its EMV fields and its CRC).
#include <QChar>
#include <QString>

namespace pix {

// The key types by the item index of the type groups ("01" to "05" stored).
enum TipoChave { Telefone = 0, Email = 1, CpfCnpj = 2, Aleatoria = 3, DadosBancarios = 4 };

// The longest key of the type at that index; 40 for none chosen.
int TamanhoMaximoChave(int tipo);

// Whether a typed character stays in a key of that type (digits only for phone and CPF/CNPJ).
bool TeclaAceitaNaChave(int tipo, QChar tecla);

// The text a phone key takes before the next key is inserted: "+55" before a first digit typed
// alone; otherwise the text unchanged.
QString PrefixoTelefone(int tipo, const QString& texto);

enum class Conferencia { Valida, Email, CpfCnpj };

// A blank key passes; an e-mail needs "@", a CPF/CNPJ 11 or 14 characters once trimmed.
Conferencia ConfereChave(int tipo, const QString& chave);

// CRC-16/CCITT-FALSE (polynomial 1021, initial FFFF) of the UTF-8 bytes of the text.
quint16 Crc16Pix(const QString& texto);

// The pasted code without the blanks and line breaks around it (never changed in case).
QString AparaBrCode(const QString& codigo);

// A whole PIX BR Code: EMV fields walked to the end, "000201" first, a PIX account template (26 to
// 51) with "br.gov.bcb.pix", category, currency "986", country "BR", name and city, and the CRC
// last, matching everything before its four hex digits. The code is taken as AparaBrCode gives it.
bool ConfereBrCode(const QString& codigo);

} // namespace pix
