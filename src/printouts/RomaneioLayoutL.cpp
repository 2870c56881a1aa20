#include "printouts/RomaneioLayoutL.h"

#include "printouts/RomaneioPadrao.h"

namespace {

using C = TCampoCabecalho;

// Layout K's header with the date and time falling back as the default list's, and the destination.
const TItemCabecalho kLinha4[] = {
    {"QUANTIDADE:", 1, 14, C::Quantidade}, {"DATA:", 35, 41, C::Data}, {"HORA:", 65, 70, C::Hora}};
const TItemCabecalho kLinha6[] = {{"DESTINO:", 1, 14, C::Destino}};

// No sub-layout: always the company line, one carcass per line and the priced summaries.
const TSubLayout kSubLayoutL{"LAYOUT_L", true, false, 74, false, TSubLayout::Precos};

const TTituloCarcaca kTitulos[] = {{1, "Seq."},    {7, "Especie"},    {20, "Banda A"},
                                   {29, "Peso A"}, {38, "Banda B"},   {46, "Peso B"},
                                   {53, "="},      {56, "Total(KG)"}, {68, "Peso @"}};

const TVarianteRomaneio& varianteL()
{
    static const TVarianteRomaneio& k = VarianteLayoutK();
    static const TLinhaCabecalho cabecalho[] = {k.cabecalho[0], k.cabecalho[1], k.cabecalho[2],
                                                kLinha4,        k.cabecalho[4], kLinha6};
    static const TVarianteRomaneio variante = [] {
        TPadroesResumo p = k.padroes;
        p.preco = QStringLiteral("########0.00");
        TFormatoCarcaca f{20, 29, 38, 46, 53, 56, 7, 10};
        f.item = 1;
        f.pesoUnica = 6;
        f.arroba = 68;
        return TVarianteRomaneio{cabecalho, f, p, &kSubLayoutL, kTitulos};
    }();
    return variante;
}

} // namespace

void ImprimeRomaneioLayoutL(TJanelaRomaneio& janela)
{
    ImprimeRomaneio(janela, varianteL());
}
