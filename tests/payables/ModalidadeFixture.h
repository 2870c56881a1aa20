#pragma once
// The payable-title fixture with the paying banks of the modality window (each sending payment
// files on its layout; Caixa sending none) and the modality window driven on a title's new row.
#include "TituloPagarFixture.h"

#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade_Paginas.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QStringList>
#include <functional>

using Modalidade = TF_Titulo_Pagar_Detalhe_Modalidade;
using AcaoModalidade = std::function<void(Modalidade&)>;

class ModalidadeFixture : public TituloPagarFixture
{
protected:
    void SetUp() override
    {
        TituloPagarFixture::SetUp();
        // The paying banks (Caixa takes no payment files).
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO, LEIAUTE_PAGFOR) "
            "SELECT 1, 'Banco do Brasil', 1, 'CNAB 240' FROM DUAL UNION ALL SELECT 33, 'Santander', 1, 'CNAB 240' "
            "FROM DUAL UNION ALL SELECT 41, 'Banrisul', 1, 'CNAB 240' FROM DUAL UNION ALL SELECT 341, 'Itaú', 1, "
            "'SISPAG' FROM DUAL UNION ALL SELECT 356, 'Real', 1, 'CNAB 240' FROM DUAL UNION ALL SELECT 399, 'HSBC', "
            "1, 'CNAB 240' FROM DUAL UNION ALL SELECT 409, 'Unibanco', 1, 'CNAB 240' FROM DUAL UNION ALL SELECT 422, "
            "'Safra', 1, 'CNAB 240' FROM DUAL UNION ALL SELECT 637, 'Sofisa', 1, 'CNAB 240' FROM DUAL UNION ALL "
            "SELECT 745, 'Citibank', 1, 'CITIBANK' FROM DUAL UNION ALL SELECT 756, 'Sicoob', 1, 'CNAB 240' FROM DUAL "
            "UNION ALL SELECT 104, 'Caixa', NULL, NULL FROM DUAL"));
        db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 1, LEIAUTE_PAGFOR = "
                               "'CNAB 240' WHERE CODIGO_BANCO = 237"));
    }

    // The modality window on a new row of the title; acao ends it.
    void NovaModalidade(int chave, const AcaoModalidade& acao)
    {
        Edita(chave, [&](TF_Titulo_Pagar_Detalhe& d) {
            modal.On<Modalidade>(acao);
            d.SpeedButton1->Click();
        });
    }

    // Closes the window without saving the row.
    void Desiste(Modalidade& m)
    {
        if (m.MainTable->State() != db::DataSetState::Browse)
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        m.B_Sair->Click();
    }

    static db::Field* Campo(const Modalidade& m, const char* coluna)
    {
        return m.MainTable->FieldByName(QLatin1String(coluna));
    }

    // The paying bank typed and left, as the user does.
    static void Banco(Modalidade& m, const QVariant& banco)
    {
        Campo(m, "CODIGO_BANCO_MODALIDADE")->Value = banco;
        m.DBEdit2Exit();
    }

    // A check box ticked or cleared by a click: its click handler runs.
    static void Marca(Modalidade& m, const char* caixa, bool marcado)
    {
        auto* c = m.Controle<ui::DBCheckBox>(QLatin1String(caixa));
        c->setChecked(marcado);
        Q_EMIT c->clicked(marcado);
    }

    static QStringList AbasVisiveis(const Modalidade& m)
    {
        QStringList visiveis;
        if (!m.PageControl1->isVisibleTo(const_cast<Modalidade*>(&m)))
            return visiveis;
        for (const modalidade::Aba& aba : modalidade::Abas())
            if (m.Pagina(aba.nome)->TabVisible())
                visiveis << aba.nome;
        return visiveis;
    }

    int Modalidades(int titulo) const
    {
        return db
            .value(QStringLiteral("SELECT COUNT(*) FROM TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR "
                                  "= :T"),
                   {{QStringLiteral("T"), titulo}})
            .toInt();
    }

    // A stored row of the title with these columns.
    void Guardada(int titulo, int id, const QVariantMap& colunas)
    {
        Linha(id, titulo, 200);
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
            db.exec(QStringLiteral("UPDATE TARVO_FIN.TITULO_PAGAR_MODALIDADE SET %1 = :V WHERE "
                                   "ID_TITULO_PAGAR_MODALIDADE = :I")
                        .arg(it.key()),
                    {{QStringLiteral("V"), it.value()}, {QStringLiteral("I"), id}});
    }

    // The stored row opened by "&Modifica"; acao ends the window.
    void Modifica(int titulo, int id, const AcaoModalidade& acao)
    {
        Edita(titulo, [&](TF_Titulo_Pagar_Detalhe& d) {
            ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), id));
            modal.On<Modalidade>(acao);
            d.DBGrid3->OnDblClick();
        });
    }

    void Linha(int id, int titulo, double valor, const char* retorno = nullptr)
    {
        db.exec(QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
                               "SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, VALOR) VALUES (:I, :T, '01', :V)"),
                {{QStringLiteral("I"), id}, {QStringLiteral("T"), titulo}, {QStringLiteral("V"), valor}});
        if (retorno)
            db.exec(QStringLiteral("INSERT INTO TARVO_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, "
                                   "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, RETORNO) VALUES (:I, :T, "
                                   ":I, :R)"),
                    {{QStringLiteral("I"), id}, {QStringLiteral("T"), titulo},
                     {QStringLiteral("R"), QString::fromLatin1(retorno)}});
    }
};
