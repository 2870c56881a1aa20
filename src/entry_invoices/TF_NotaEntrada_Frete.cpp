// "F&rete": the freight data of the selected invoices as the line of "FRETENFE.TXT" that the
// outgoing-freight system imports.
#include "entry_invoices/ExportacaoFrete.h"
#include "entry_invoices/TF_NotaEntrada.h"
#include "framework/ClausulaIn.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The sums run over every selected invoice, so they are window sums over the result; the
// list appends the selection and the order.
const char* const kExportacaoFrete = R"(SELECT /*PRG# 3336*/ NOTA_ENTRADA.CODIGO_EMPRESA,
       NOTA_ENTRADA.NOTA_ENTRADA,
       TRUNC(NOTA_ENTRADA.DATA_EMISSAO) DATA_EMISSAO,
       NOTA_ENTRADA.TOTAL_PRODUTOS,
       SUM(NOTA_ENTRADA.VALOR_TOTAL) OVER () SOMA_VALOR_TOTAL,
       NVL((SELECT SUM(ITEM.QUANTIDADE)
              FROM TARVO_PEC.ITEM_DESCRICAO_NOTA ITEM
             WHERE ITEM.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA), 0) SOMA_QUANTIDADE_VOLUMES,
       NOTA_ENTRADA.ESPECIE_VOLUMES,
       DECODE(NOTA_ENTRADA.TIPO_FRETE, 'C', '1', '2') TIPO_FRETE,
       NVL(SUM(NOTA_ENTRADA.PESO_LIQUIDO) OVER (), 0) SOMA_PESO_LIQUIDO,
       FORNECEDOR.CODIGO_FORNECEDOR,
       FORNECEDOR.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,
       FORNECEDOR.ENDERECO || NVL2(FORNECEDOR.NUMERO, ', ' || FORNECEDOR.NUMERO, NULL) ENDERECO_FORNECEDOR,
       FORNECEDOR.BAIRRO BAIRRO_FORNECEDOR,
       FORNECEDOR.CIDADE CIDADE_FORNECEDOR,
       DECODE(FORNECEDOR.UF, 'EX', NULL, FORNECEDOR.CGC) CGC_CLIENTE,
       DECODE(FORNECEDOR.UF, 'EX', NULL, ENTIDADE.RG_INSCRICAO) INSCRICAO_ESTADUAL_FORNECEDOR,
       DECODE(FORNECEDOR.UF, 'EX', NULL, ENTIDADE.FONE) FONE_FORNECEDOR,
       DECODE(FORNECEDOR.UF, 'EX', NULL, FORNECEDOR.UF) UF_FORNECEDOR,
       ENTIDADE_TRANSPORTADORA.UF UF_TRANSPORTADORA,
       CIDADE_TRANSPORTADORA.DESCRICAO CIDADE_TRANSPORTADORA,
       NOTA_ENTRADA.PLACA_VEICULO
  FROM TARVO_MAT.NOTA_ENTRADA NOTA_ENTRADA
  JOIN TARVO_MAT.FORNECEDOR FORNECEDOR ON FORNECEDOR.CODIGO_FORNECEDOR = NOTA_ENTRADA.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_VEN.ENTIDADE ENTIDADE ON ENTIDADE.ID_ENTIDADE = FORNECEDOR.ID_ENTIDADE
  LEFT JOIN TARVO_VEN.TRANSPORTADORA TRANSPORTADORA
         ON TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA = NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN TARVO_VEN.ENTIDADE ENTIDADE_TRANSPORTADORA
         ON ENTIDADE_TRANSPORTADORA.ID_ENTIDADE = TRANSPORTADORA.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.CEP CEP_TRANSPORTADORA ON CEP_TRANSPORTADORA.CEP = ENTIDADE_TRANSPORTADORA.CEP
  LEFT JOIN TARVO_FIN.CIDADE CIDADE_TRANSPORTADORA
         ON CIDADE_TRANSPORTADORA.ID_CIDADE = CEP_TRANSPORTADORA.ID_CIDADE
 WHERE NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA > 0
)";

// Copies the row the query stands on; it neither opens nor moves the query. The caller must have
// it open and not empty, so this is the first row in NOTA_ENTRADA order. The names passed to the
// two lambdas are the column aliases of kExportacaoFrete, so renaming an alias there means
// renaming it here.
NotaExportacaoFrete LeNotaExportacaoFrete(const db::Query& q)
{
    auto texto = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome))->AsString(); };
    auto numero = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome))->AsFloat(); };
    NotaExportacaoFrete nota;
    nota.codigoEmpresa = numero("CODIGO_EMPRESA");
    nota.notaEntrada = numero("NOTA_ENTRADA");
    // A null issue date is skipped rather than converted, so dataEmissao keeps the value the
    // struct starts with.
    db::Field* emissao = q.FieldByName(QStringLiteral("DATA_EMISSAO"));
    if (!emissao->IsNull())
        nota.dataEmissao = emissao->AsDateTime().date();
    // The value and net weight sums are the same on each row of the result, so one row is enough:
    // invoices of 100 and 250 give 350 whichever of them comes first.
    nota.somaValorTotal = numero("SOMA_VALOR_TOTAL");
    nota.somaQuantidadeVolumes = numero("SOMA_QUANTIDADE_VOLUMES");
    nota.somaPesoLiquido = numero("SOMA_PESO_LIQUIDO");
    nota.especieVolumes = texto("ESPECIE_VOLUMES");
    // The query has already turned the freight type into '1' for 'C' and '2' for anything else,
    // null included.
    nota.tipoFrete = texto("TIPO_FRETE");
    nota.razaoSocialFornecedor = texto("RAZAO_SOCIAL_FORNECEDOR");
    nota.enderecoFornecedor = texto("ENDERECO_FORNECEDOR");
    nota.cidadeFornecedor = texto("CIDADE_FORNECEDOR");
    // The state registration, the CGC and the UF come back null for a supplier whose UF is 'EX',
    // because the query blanks them with DECODE; the address and city are still filled.
    nota.inscricaoEstadualFornecedor = texto("INSCRICAO_ESTADUAL_FORNECEDOR");
    nota.cgcCliente = texto("CGC_CLIENTE");
    nota.ufFornecedor = texto("UF_FORNECEDOR");
    nota.placaVeiculo = texto("PLACA_VEICULO");
    nota.ufTransportadora = texto("UF_TRANSPORTADORA");
    nota.cidadeTransportadora = texto("CIDADE_TRANSPORTADORA");
    return nota;
}

// Joins the pieces into one sentence, so acao has to be an infinitive: "gravar" gives "Não foi
// possível gravar o arquivo ...: motivo". It always throws, which lets the callers go on without a
// return after it.
[[noreturn]] void ErroArquivo(const QString& acao, const QString& caminho, const QString& motivo)
{
    throw platform::Exception(QStringLiteral("Não foi possível ") + acao + QStringLiteral(" o arquivo ") +
                              QDir::toNativeSeparators(caminho) + QStringLiteral(": ") + motivo);
}

// The new file is written aside first, so a failing disk leaves the previous export where it
// was; only then the previous one becomes "FRETENFE.OLD", replacing an older one.
void GravaArquivoFrete(const QDir& pasta, const QByteArray& conteudo)
{
    // Both names lie in the same folder, so turning one into the other is a plain rename.
    const QString atual = pasta.filePath(QStringLiteral("FRETENFE.TXT"));
    const QString anterior = pasta.filePath(QStringLiteral("FRETENFE.OLD"));
    QSaveFile novo(atual);
    // Without the fallback, open() fails when no temporary file can be created in the folder,
    // instead of writing straight over the export in place.
    novo.setDirectWriteFallback(false);
    // A short write counts as a failure too. The exception destroys the uncommitted QSaveFile,
    // which discards the temporary file and leaves FRETENFE.TXT as it was.
    if (!novo.open(QIODevice::WriteOnly) || novo.write(conteudo) != conteudo.size())
        ErroArquivo(QStringLiteral("gravar"), atual, novo.errorString());
    if (QFileInfo::exists(atual)) {
        QFile velho(anterior);
        // QFile::rename does not overwrite, so the older FRETENFE.OLD has to go before the current
        // file can take its name.
        if (velho.exists() && !velho.remove()) {
            novo.cancelWriting();
            ErroArquivo(QStringLiteral("excluir"), anterior, velho.errorString());
        }
        QFile arquivo(atual);
        if (!arquivo.rename(anterior)) {
            novo.cancelWriting();
            ErroArquivo(QStringLiteral("renomear"), atual, arquivo.errorString());
        }
    }
    // commit() moves the temporary file to the name the rename above has freed; until then nothing
    // of the new export is visible under FRETENFE.TXT.
    if (!novo.commit())
        ErroArquivo(QStringLiteral("gravar"), atual, novo.errorString());
}

} // namespace

// Has to run before the button can be used: it sets the query text, keeps a copy in SQL_Exportacao
// for each export to start from, and connects the click.
void TF_NotaEntrada::CriaExportacaoFrete()
{
    Q_Exportacao_Frete_Mivanto->SQL = QString::fromUtf8(kExportacaoFrete);
    SQL_Exportacao = Q_Exportacao_Frete_Mivanto->SQL.Text();
    B_Pesquisa_Principal->OnClick = [this] { B_Pesquisa_PrincipalClick(); };
}

// Checks the selection and the folder, hands the selected keys to the query through the IN list,
// and turns its first row and its row count into the file. Each failed check returns before the
// query or the file is touched.
void TF_NotaEntrada::B_Pesquisa_PrincipalClick()
{
    const QList<int> linhas = DBGrid1->SelectedRows();
    if (linhas.isEmpty() || !MainTable->Active()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar a(s) nota(s) !"), ui::mtInformation,
                       {ui::mbOK});
        return;
    }

    // The network folder of the freight system is this installation's to name.
    const QString pasta = PastaExportacaoFrete();
    if (pasta.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Pasta da exportação de frete não configurada. Informe a configuração "
                                      "Pastas/ExportacaoFrete da instalação."),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    // A path that names an ordinary file is refused here as well as a missing one.
    if (!QFileInfo(pasta).isDir()) {
        ui::MessageDlg(
            QStringLiteral("Pasta da exportação de frete (Pastas/ExportacaoFrete) não encontrada: ") +
                QDir::toNativeSeparators(pasta),
            ui::mtWarning, {ui::mbOK});
        return;
    }

    const int chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Index();
    // List 0 is the one the clause appended below reads with CHAVE = 0, so the number must be the
    // same in both places.
    LimpaClausulaIn(0);
    for (int linha : linhas)
        InsereClausulaIn(0, MainTable->ValueAt(linha, chave).toDouble());

    // The file is touched only once there is something to write.
    db::Query& q = *Q_Exportacao_Frete_Mivanto;
    q.Close();
    q.SQL = SQL_Exportacao;
    // Can start with AND because the base text ends in a WHERE condition that is already complete.
    q.SQL.Add(QStringLiteral("   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM "
                             "TARVO.CLAUSULA_IN WHERE CHAVE = 0) "));
    // The order decides which invoice supplies the single-invoice fields: with 1205 and 1198
    // selected, number, supplier and plate are those of 1198.
    q.SQL.Add(QStringLiteral(" ORDER BY NOTA_ENTRADA.NOTA_ENTRADA "));
    q.Open();
    // Back to the design text, so that showing the window again keeps it.
    auto fecha = [this, &q] {
        q.Close();
        q.SQL = SQL_Exportacao;
    };
    if (q.IsEmpty()) {
        fecha();
        ui::MessageDlg(QStringLiteral("Não há dados Suficientes para a geração do Arquivo!!!"), ui::mtError,
                       {ui::mbOK});
        return;
    }
    // Row and count are read while the query is still open; the bytes no longer depend on it.
    const QByteArray conteudo = BytesExportacaoFrete(LeNotaExportacaoFrete(q), q.RecordCount());
    // Closed before writing, so a file error thrown below finds the query already back to its base
    // text. Such an error also skips the success message.
    fecha();
    GravaArquivoFrete(QDir(pasta), conteudo);
    ui::MessageDlg(QStringLiteral("Arquivo Gerado com Sucesso!!!"), ui::mtInformation, {ui::mbOK});
}
