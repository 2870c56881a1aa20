// The manager's "Certificados" button: a certificate / guide dialog for every selected invoice,
// handed that invoice's company and note, so each prints its own note whatever other window is
// open.
#include "edoc/ParametrosCertificadoGuia.h"
#include "edoc/TF_eDoc.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <memory>

void TF_eDoc::BtnCertificadosClick()
{
    db::Query* selecao = selecionarNFe();
    verificaSelecaoAutorizada(*selecao);

    db::Query nota;
    nota.SQL = QStringLiteral(
        "SELECT SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
    for (selecao->First(); !selecao->Eof(); selecao->Next()) {
        nota.Close();
        nota.ParamByName(QStringLiteral("ID_NOTA_FISCAL"))->Value =
            QVariant(selecao->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value);
        nota.Open();
        NotaCertificado dados;
        dados.codigoEmpresa = QVariant(selecao->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value);
        dados.cidade = selecao->FieldByName(QStringLiteral("CIDADE_EMPRESA"))->AsString();
        dados.nomeEmpresa = selecao->FieldByName(QStringLiteral("NOME_EMPRESA"))->AsString();
        // An entry note has no outgoing note: its dialog finds no products.
        if (!nota.IsEmpty()) {
            dados.sequencialNotaSaida = nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsLargeInt();
            dados.notaSaida = QVariant(nota.FieldByName(QStringLiteral("NOTA_SAIDA"))->Value);
        }
        F_Rel_Nota_Avulsa_Certificado_Inspecao = new TF_Rel_Nota_Avulsa_Certificado_Inspecao(dados, this);
        std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> dialogo(F_Rel_Nota_Avulsa_Certificado_Inspecao);
        dialogo->ShowModal();
    }
}
