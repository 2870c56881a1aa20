// The header lookups of the payable-title detail: a search or a typed code fills the names that
// follow from it.
#include "payables/TF_Titulo_Pagar_Detalhe.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/TF_Titulo_Pagar.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <functional>

namespace {

db::Field* campoTitulo(const char* nome)
{
    return F_Titulo_Pagar->Q_TituloPagar->FieldByName(QLatin1String(nome));
}

// A coded field left: its name (and what else the lookup gives) follows the code.
void preencheDoCodigo(const char* codigo, const QString& tabela, const QString& chave,
                      const std::vector<std::pair<const char*, const char*>>& copias)
{
    const QVariant valor = campoTitulo(codigo)->Value();
    QStringList colunas;
    for (const auto& c : copias)
        colunas << QLatin1String(c.second);
    auto linha = valor.isNull()
                     ? nullptr
                     : BuscaCampos(tabela, colunas.join(QLatin1Char(',')), chave, QString(), valor);
    int i = 0;
    for (const auto& c : copias) {
        db::Field* destino = campoTitulo(c.first);
        if (linha)
            destino->Value = (*linha)[i]->Value();
        else
            destino->Clear();
        ++i;
    }
}

// A searched code goes into the row and runs the edit's own exit, as a typed one does.
void pesquisaCodigo(const QString& sql, const char* codigo, const std::function<void()>& saida)
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant v = F_PesquisaGlobal5->Open(sql, 1, 3, 3, pgWordSearch, QString());
    if (v.isNull())
        return;
    campoTitulo(codigo)->Value = v;
    saida();
}

} // namespace

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit()
{
    preencheDoCodigo("CODIGO_FORNECEDOR", QStringLiteral("TARVO_MAT.FORNECEDOR"),
                     QStringLiteral("CODIGO_FORNECEDOR"),
                     {{"RAZAO_SOCIAL_FORNECEDOR", "RAZAO_SOCIAL"}, {"CGC_FORNECEDOR", "CGC"}});
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick()
{
    pesquisaCodigo(QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", "
                                  "CGC \"CNPJ\" FROM TARVO_MAT.FORNECEDOR"),
                   "CODIGO_FORNECEDOR", [this] { DBEdit2Exit(); });
}

void TF_Titulo_Pagar_Detalhe::DBEdit15Exit()
{
    preencheDoCodigo("CODIGO_ESPECIE", QStringLiteral("TARVO_FIN.ESPECIE_TITULO"),
                     QStringLiteral("CODIGO_ESPECIE"),
                     {{"SEQUENCIAL_ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO"},
                      {"DESCRICAO_ESPECIE_TITULO", "DESCRICAO"}});
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick()
{
    pesquisaCodigo(QStringLiteral("SELECT CODIGO_ESPECIE \"Código\", DESCRICAO \"Descrição\" "
                                  "FROM TARVO_FIN.ESPECIE_TITULO"),
                   "CODIGO_ESPECIE", [this] { DBEdit15Exit(); });
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit()
{
    preencheDoCodigo("CODIGO_EMPRESA_LOCAL", QStringLiteral("TARVO_FIS.EMPRESA"),
                     QStringLiteral("CODIGO_EMPRESA"), {{"RAZAO_SOCIAL_LOCAL", "RAZAO_SOCIAL"}});
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick()
{
    pesquisaCodigo(QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" "
                                  "FROM TARVO_FIS.EMPRESA"),
                   "CODIGO_EMPRESA_LOCAL", [this] { DBEdit13Exit(); });
}
