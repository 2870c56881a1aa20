#pragma once
// A broker's commission settings: whether the commission is a rate per cattle species and
// whether an item's rate may be changed by hand.
#include <QString>

struct TComissaoEspecie
{
    int idEspecieComissao = 0;        // the broker's commission type
    int utiliza = 0;                  // 1: a percentage per species (method "P", value "E")
    int permite_alterar_aliquota = 0; // 1: an item's rate may be typed over
};

// The settings of the broker with that entity code; all 0 for a blank code or a code
// without a broker row or commission type.
TComissaoEspecie ComissaoEspecie(const QString& codigoAssessor);
// The rate of the commission type for the species; a missing rate raises
// platform::Exception naming the type.
double aliquotaComissaoEspecie(int idTipoComissao, int idEspecieGado);
