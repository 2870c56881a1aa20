#include "outgoing_invoices/returns/ValidacaoPedido.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QVariantMap>

namespace devolucao {

namespace {

QVariant valor(const QString& sql, const QVariantMap& binds)
{
    const auto q = ConsultaComParametros(sql, binds);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}


QString usuarioEntreAspas(const QString& usuario)
{
    return QStringLiteral("O usuário \"") + usuario + QStringLiteral("\" ");
}

} // namespace

void Recusa(const QString& texto, ui::MsgDlgType tipo)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

bool Vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty() || v.toString().trimmed() == QLatin1String("0");
}

bool PedidoNoDia(const QVariant& cliente)
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.PEDIDO WHERE CODIGO_CLIENTE = :C "
                                "AND TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE)"),
                 {{QStringLiteral("C"), cliente}})
               .toInt() > 0;
}

bool ClienteBloqueado(const QVariant& cliente)
{
    return valor(QStringLiteral("SELECT TIPO FROM TARVO_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :C "
                                "ORDER BY DATA DESC, ID_HISTORICO_BLOQUEIO DESC FETCH FIRST 1 ROWS ONLY"),
                 {{QStringLiteral("C"), cliente}})
               .toString() == QLatin1String("B");
}

bool ClienteDoRepresentante(const QVariant& cliente, const QVariant& representante)
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :C "
                                "AND CODIGO_REPRESENTANTE = :R"),
                 {{QStringLiteral("C"), cliente}, {QStringLiteral("R"), representante}})
               .toInt() > 0;
}

QVariant SequencialTabela(const QVariant& numero, bool porEmpresa, const QVariant& empresa)
{
    QVariantMap binds{{QStringLiteral("N"), numero}};
    if (porEmpresa)
        binds.insert(QStringLiteral("E"), empresa);
    return valor(QStringLiteral("SELECT T.SEQUENCIAL_TABELA_PRECO FROM TARVO_VEN.TABELA_PRECO T WHERE T.NUMERO_TABELA = :N") +
                     (porEmpresa ? QStringLiteral(" AND T.CODIGO_EMPRESA = :E") : QString()),
                 binds);
}

bool TabelaDoRepresentante(const QVariant& tabela, const QVariant& representante, bool porEmpresa, const QVariant& empresa)
{
    QVariantMap binds{{QStringLiteral("T"), tabela}, {QStringLiteral("R"), representante}};
    if (porEmpresa)
        binds.insert(QStringLiteral("E"), empresa);
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.TABELA_PRECO T JOIN TARVO_VEN.TABELA_PRECO_REPRESENTANTE R "
                                "ON R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO WHERE T.SEQUENCIAL_TABELA_PRECO = :T "
                                "AND R.CODIGO_REPRESENTANTE = :R") +
                     (porEmpresa ? QStringLiteral(" AND T.CODIGO_EMPRESA = :E") : QString()),
                 binds)
               .toInt() > 0;
}

QVariant SequencialCondicao(const QVariant& codigo)
{
    return valor(QStringLiteral("SELECT SEQUENCIAL_CONDICAO_PAGAMENTO FROM TARVO_VEN.CONDICAO_PAGAMENTO "
                                "WHERE CODIGO_CONDICAO_PAGAMENTO = :C"),
                 {{QStringLiteral("C"), codigo.toString().trimmed()}});
}

bool CondicaoPermitida(const QVariant& cliente, const QVariant& condicao)
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.CONDICAO_SITUACAO S JOIN TARVO_FIN.CLIENTE C "
                                "ON C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE WHERE C.CODIGO_CLIENTE = :C "
                                "AND S.SEQUENCIAL_CONDICAO_PAGAMENTO = :P"),
                 {{QStringLiteral("C"), cliente}, {QStringLiteral("P"), condicao}})
               .toInt() > 0;
}

bool EspecieDoCliente(const QVariant& cliente, const QVariant& especie)
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :C "
                                "AND ID_ESPECIE_COBRANCA = :E"),
                 {{QStringLiteral("C"), cliente}, {QStringLiteral("E"), especie}})
               .toInt() > 0;
}

bool EspecieDoRepresentante(const QVariant& representante, const QVariant& especie)
{
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :R "
                                "AND ID_ESPECIE_COBRANCA = :E"),
                 {{QStringLiteral("R"), representante}, {QStringLiteral("E"), especie}})
               .toInt() > 0;
}

QString TextoCategoriaInvalida(int filtro)
{
    if (filtro == 0)
        return QStringLiteral("Esta não é uma Categoria válida para o Agente, ou não permitida para a Empresa do Pedido!");
    if (filtro == 1)
        return QStringLiteral("Esta não é uma Categoria válida para o Cliente, ou não permitida para a Empresa do Pedido!!");
    return QStringLiteral(
        "Esta não é uma Categoria válida para o Agente/Cliente, ou não permitida para a Empresa do Pedido!!");
}

bool CategoriaValida(const QVariant& categoria, int filtro, const QVariant& representante, const QVariant& cliente,
                     const QVariant& empresa)
{
    const QString doAgente = QStringLiteral("EXISTS (SELECT 1 FROM TARVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE A "
                                            "WHERE A.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                                            "AND A.CODIGO_REPRESENTANTE = :R)");
    const QString doCliente = QStringLiteral("EXISTS (SELECT 1 FROM TARVO_VEN.CATEGORIA_PEDIDO_CLIENTE L "
                                             "WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = C.SEQUENCIAL_CATEGORIA_PEDIDO "
                                             "AND L.CODIGO_CLIENTE = :CLI)");
    const QString de = filtro == 0   ? doAgente
                       : filtro == 1 ? doCliente
                                     : QStringLiteral("(") + doAgente + QStringLiteral(" OR ") + doCliente +
                                           QStringLiteral(")");
    return valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = :CAT "
                                "AND ") +
                     de +
                     QStringLiteral(" AND (NVL(C.PERMISSAO_EMPRESA, 0) = 0 OR EXISTS (SELECT 1 FROM "
                                    "TARVO_VEN.CATEGORIA_PEDIDO_EMPRESA E WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = "
                                    "C.SEQUENCIAL_CATEGORIA_PEDIDO AND E.CODIGO_EMPRESA = :EMP))"),
                 filtro == 0   ? QVariantMap{{QStringLiteral("CAT"), categoria}, {QStringLiteral("R"), representante},
                                             {QStringLiteral("EMP"), empresa}}
                 : filtro == 1 ? QVariantMap{{QStringLiteral("CAT"), categoria}, {QStringLiteral("CLI"), cliente},
                                             {QStringLiteral("EMP"), empresa}}
                               : QVariantMap{{QStringLiteral("CAT"), categoria},
                                             {QStringLiteral("R"), representante},
                                             {QStringLiteral("CLI"), cliente},
                                             {QStringLiteral("EMP"), empresa}})
               .toInt() > 0;
}

QString TextoEquipeInvalida(const QString& usuario)
{
    return usuarioEntreAspas(usuario) + QStringLiteral("não possui permissão de cadastro de pedidos\nna Equipe de Venda "
                                                       "informada ou a equipe de venda não existe.\n\nInforme uma Equipe "
                                                       "de Venda válida!");
}

QString TextoSemEquipe(const QString& usuario)
{
    return usuarioEntreAspas(usuario) + QStringLiteral("não possui permissão de cadastro de pedidos\nem nenhuma Equipe de "
                                                       "Venda. Complemente o cadastro de Equipe de Vendas por usuários.");
}

QString TextoVariasEquipes(const QString& usuario)
{
    return usuarioEntreAspas(usuario) + QStringLiteral("possui permissão de cadastro de pedidos \nem várias Equipes de "
                                                       "Vendas. Informe a Equipe de Vendas para continuar.");
}

void ValidaPedido(db::Query& p, const ContextoPedido& c)
{
    auto campo = [&p](const char* nome) { return p.FieldByName(QString::fromLatin1(nome)); };
    const QVariant cliente = campo("CODIGO_CLIENTE")->Value();
    const QVariant representante = campo("CODIGO_REPRESENTANTE")->Value();
    const auto foca = [&c](const QString& nome) {
        if (c.foca)
            c.foca(nome);
    };

    // 1. The agent's usual way of selling.
    campo("FORMA_PEDIDO")->Value = valor(QStringLiteral("SELECT VENDA_PADRAO FROM TARVO_FIN.REPRESENTANTE "
                                                        "WHERE CODIGO_REPRESENTANTE = :R"),
                                         {{QStringLiteral("R"), representante}});
    // 2. Another order of the customer today.
    if (p.State() == db::DataSetState::Insert && PedidoNoDia(cliente) &&
        ui::MessageDlg(kMesmoDia, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        throw platform::Abort();
    // 3. A blocked customer.
    if (ClienteBloqueado(cliente))
        Recusa(kBloqueado);
    // 4. The customer is one of the agent's.
    if (!ClienteDoRepresentante(cliente, representante))
        Recusa(kOutroRepresentante);
    // 5. The region, else the customer's.
    if (Vazio(campo("SEQUENCIAL_REGIAO_VENDA")->Value())) {
        const QVariant regiao = valor(QStringLiteral("SELECT SEQUENCIAL_REGIAO_VENDA FROM TARVO_FIN.CLIENTE "
                                                     "WHERE CODIGO_CLIENTE = :C"),
                                      {{QStringLiteral("C"), cliente}});
        if (Vazio(regiao))
            Recusa(kSemRegiao, ui::mtInformation);
        campo("SEQUENCIAL_REGIAO_VENDA")->Value = regiao;
    }
    // 6. The sales team, one of the user's.
    if (c.filtroDigitacao != QLatin1String("E")) {
        campo("ID_EQUIPE_VENDA")->Clear();
    } else {
        const QString usuario = RetornaUsuario();
        db::Query equipes;
        equipes.SQL = QStringLiteral(R"(SELECT E.ID_EQUIPE_VENDA, E.CODIGO_EQUIPE_VENDA, E.DESCRICAO,
       COUNT(*) OVER () QTDE_EQP
  FROM TARVO_VEN.EQUIPE_VENDA E
  JOIN TARVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA
 WHERE U.USERNAME = USER AND (:CODIGO IS NULL OR E.CODIGO_EQUIPE_VENDA = :CODIGO)
 ORDER BY E.DESCRICAO)");
        const QVariant codigo = campo("CODIGO_EQUIPE_VENDA")->Value();
        equipes.ParamByName(QStringLiteral("CODIGO"))->Value = Vazio(codigo) ? QVariant() : QVariant(codigo.toString());
        equipes.Open();
        const int quantas = equipes.IsEmpty() ? 0 : equipes.FieldByName(QStringLiteral("QTDE_EQP"))->AsInteger();
        if (!Vazio(codigo) && quantas == 0) {
            foca(QStringLiteral("CODIGO_EQUIPE_VENDA"));
            Recusa(TextoEquipeInvalida(usuario), ui::mtInformation);
        }
        if (quantas == 0)
            Recusa(TextoSemEquipe(usuario), ui::mtInformation);
        if (quantas > 1) {
            foca(QStringLiteral("CODIGO_EQUIPE_VENDA"));
            Recusa(TextoVariasEquipes(usuario), ui::mtInformation);
        }
        campo("ID_EQUIPE_VENDA")->Value = equipes.FieldByName(QStringLiteral("ID_EQUIPE_VENDA"))->Value();
        campo("CODIGO_EQUIPE_VENDA")->Value = equipes.FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->Value();
        campo("DESCRICAO_EQUIPE_VENDA")->Value = equipes.FieldByName(QStringLiteral("DESCRICAO"))->Value();
    }
    // 7. The category: the agent's, the customer's or either, permitted for the order's company.
    if (!CategoriaValida(campo("SEQUENCIAL_CATEGORIA_PEDIDO")->Value(), c.filtroCategoria, representante, cliente,
                         campo("CODIGO_EMPRESA")->Value()))
        Recusa(TextoCategoriaInvalida(c.filtroCategoria));
    // 8. The price table by its number, the agent's when the user may choose it.
    const QVariant empresa = campo("CODIGO_EMPRESA")->Value();
    campo("SEQUENCIAL_TABELA_PRECO")->Value = SequencialTabela(campo("NUMERO_TABELA")->Value(), c.tabelaPorEmpresa, empresa);
    if (c.tabelaHabilitada &&
        !TabelaDoRepresentante(campo("SEQUENCIAL_TABELA_PRECO")->Value(), representante, c.tabelaPorEmpresa, empresa))
        Recusa(kTabela);
    // 9. The payment condition, allowed for the customer's situation.
    campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value = SequencialCondicao(campo("CODIGO_CONDICAO_PAGAMENTO")->Value());
    if (!CondicaoPermitida(cliente, campo("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value()))
        Recusa(kCondicao);
    // 10. The collection species: the customer's when it has its own, else the agent's.
    const QVariant especie = campo("ID_ESPECIE_COBRANCA")->Value();
    if (c.especieCliente) {
        if (!EspecieDoCliente(cliente, especie))
            Recusa(kEspecieCliente);
    } else if (!EspecieDoRepresentante(representante, especie)) {
        Recusa(kEspecieAgente);
    }
    // 11. Entered by region: the agent is one of the order's region, a region of the user's
    // own for a user without the right to see every order.
    if (c.filtroDigitacao == QLatin1String("R")) {
        const QString daRegiao = QStringLiteral(
            "SELECT COUNT(*) FROM TARVO_FIN.REGIAO_REPRESENTANTE R WHERE R.CODIGO_REPRESENTANTE = :R "
            "AND R.SEQUENCIAL_REGIAO_VENDA = :G");
        const QString doUsuario = QStringLiteral(" AND EXISTS (SELECT 1 FROM TARVO_FIN.REGIAO_USUARIO U WHERE "
                                                 "U.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND U.USUARIO = USER)");
        if (valor(daRegiao + (c.visualizarPedidos != 0 ? QString() : doUsuario),
                  {{QStringLiteral("R"), representante}, {QStringLiteral("G"), campo("SEQUENCIAL_REGIAO_VENDA")->Value()}})
                .toInt() == 0)
            Recusa(kAgenteRegiao);
    }
    // 12. The customer is the agent's.
    if (!ClienteDoRepresentante(cliente, representante))
        Recusa(kClienteAgente);
    // 13. The order joins the IN-list the wizard emptied.
    InsereClausulaIn(0, campo("SEQUENCIAL_PEDIDO")->AsFloat());
    // 14. A section only of the customer's own.
    const QVariant secao = campo("ID_SECAO_COMERCIAL")->Value();
    const int secoes = valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :C"),
                             {{QStringLiteral("C"), cliente}})
                           .toInt();
    if (secoes > 0 && !Vazio(secao)) {
        if (valor(QStringLiteral("SELECT COUNT(*) FROM TARVO_VEN.SECAO_COMERCIAL_CLIENTE WHERE CODIGO_CLIENTE = :C "
                                 "AND ID_SECAO_COMERCIAL = :S"),
                  {{QStringLiteral("C"), cliente}, {QStringLiteral("S"), secao}})
                .toInt() == 0)
            Recusa(kSecao);
    } else {
        campo("ID_SECAO_COMERCIAL")->Clear();
    }
}

} // namespace devolucao
