#pragma once
// Check digits of bank-slip bar codes, typed lines, tax-slip blocks and agency/account numbers.
// A character that is not a digit raises ErroConversao, except in DigitoModulo, which skips it.
#include <QString>

// Whether the general check digit (5th position) of a bar code of up to 44 digits is right;
// missing trailing digits count as 0; fewer than 5 or more than 44 characters: false.
bool ValidaCodigoBarras(const QString& codigo);
// Whether the check digits of the first three fields (positions 10, 21, 32) are right;
// fewer than 32 or more than 47 characters: false.
bool ValidaLinhaDigitavel(const QString& linha);
// Modulus 10 (weights 2, 1, ...) or 11 (weights 2 to 9); any other modulus gives 0.
int DigitoModulo(const QString& numero, int modulo);
// Modulus 11 with weights 2 up to `pesoMaximo`; with `retornaResto` the remainder itself.
QString DigitoModulo11(const QString& numero, int pesoMaximo, bool retornaResto);
// Check digit of an agency or account number of bank 237.
QString DigitoAgenciaContaBradesco(const QString& numero);
// Whether an 11-digit CPF or a 14-digit CNPJ carries its two check digits; "." "-" "/" and spaces
// are ignored, any other character, another length or one digit repeated throughout fail.
bool ValidaCPF(const QString& cpf);
bool ValidaCNPJ(const QString& cnpj);
