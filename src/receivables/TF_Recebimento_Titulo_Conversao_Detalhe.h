#pragma once
// One new title of a conversion (a promissory note), edited over the conversion window's list
// of new titles: proposed with the amount still to be covered and saved inside the conversion's
// unit of work.
#include "framework/TF_DetailGrid2.h"

#include <QPointer>

namespace db {
class Query;
} // namespace db

namespace ui {
class DBDateEdit;
class DBEdit;
class DBMemo;
class DBText;
class Label;
class SpeedButton;
} // namespace ui

class TF_Recebimento_Titulo_Conversao_Detalhe : public TF_DetailGrid2
{
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Conversao_Detalhe(QWidget* owner = nullptr);
    ~TF_Recebimento_Titulo_Conversao_Detalhe() override;

    // Not 0: the cost head is a ledger account ("Conta Contábil"); exactly 1 checks it against
    // the title's company.
    int plano_contas_unificado = 0;

    ui::DBEdit* DBEdit_Local; // CODIGO_EMPRESA_LOCAL
    ui::SpeedButton* b_Local;
    ui::DBText* DBText_Local; // RAZAO_SOCIAL_EMPRESA_ORIGEM
    ui::DBEdit* DBEdit_Empresa;
    ui::SpeedButton* b_empresa;
    ui::Label* Label_NomeEmpresa;
    ui::DBEdit* DBEdit_Especie;
    ui::SpeedButton* B_Especie;
    ui::DBText* DBText_Especie;
    ui::DBEdit* DBEdit_Representante;
    ui::SpeedButton* b_representante;
    ui::DBText* DBText_Representante;
    ui::Label* Label_Empenho; // "Empenho" or "Conta Contábil"
    ui::DBEdit* DBEdit_Empenho;
    ui::SpeedButton* b_empenho;
    ui::DBText* DBText_Empenho;
    ui::DBEdit* DBEdit_EspecieCobranca;
    ui::SpeedButton* b_Especie_Cobranca;
    ui::DBText* DBText_EspecieCobranca;
    ui::DBEdit* DBEdit_Banco;
    ui::SpeedButton* b_banco;
    ui::Label* Label_NomeBanco;
    ui::DBEdit* DBEdit_Indice;
    ui::SpeedButton* b_indice;
    ui::DBText* DBText_Indice;
    ui::DBEdit* DBEdit_Numero;
    ui::DBEdit* DBEdit_Cliente;
    ui::Label* Label_NomeCliente;
    ui::DBText* DBText_Chave;
    ui::DBDateEdit* DBDateEdit_Emissao;
    ui::DBDateEdit* DBDateEdit_VencimentoOriginal;
    ui::DBDateEdit* DBDateEdit_Vencimento;
    ui::DBEdit* DBEdit_Valor;
    ui::DBEdit* DBEdit_Multa;
    ui::DBEdit* DBEdit_Mora;
    ui::DBEdit* DBEdit_Desconto;
    ui::DBDateEdit* DBDateEdit_Desconto;
    ui::DBEdit* DBEdit_Despesas;
    ui::DBEdit* DBEdit_TituloBanco;
    ui::DBMemo* DBMemo_Observacao;
    ui::DBEdit* DBEdit_Origem;

    void FormShow() override;

    void DBEdit_LocalExit();
    void DBEdit_EmpresaExit();
    void DBEdit_EspecieExit();
    void DBEdit_RepresentanteExit();
    void DBEdit_EmpenhoExit();
    void DBEdit_EspecieCobrancaExit();
    void DBEdit_BancoExit();
    void DBEdit_IndiceExit();
    void b_LocalClick();
    void b_empresaClick();
    void B_EspecieClick();
    void b_representanteClick();
    void b_empenhoClick();
    void b_Especie_CobrancaClick();
    void b_bancoClick();
    void b_indiceClick();
    void DBDateEdit_VencimentoOriginalExit();
    void DBEdit_DescontoEnter();
    void DBDateEdit_DescontoEnter();

    // The checks of a new title before it is posted: its species key, its cost head.
    void VerificaTitulo(db::Query& titulo);

private:
    db::Query* Linha() const;
    bool Editando() const;
    // The search's choice into the field, then the field's exit.
    void Escolhe(ui::DBEdit* campo, const QVariant& valor, void (TF_Recebimento_Titulo_Conversao_Detalhe::*saida)());
    // The description of the row's code as the table holds it.
    QVariant Descricao(const char* tabela, const char* coluna, const char* chave, const char* codigo) const;
    // While editing, the code's description into the field destino (soComCodigo: only for a code
    // that is not empty).
    void Descreve(const char* destino, const char* tabela, const char* coluna, const char* chave,
                  const char* codigo, bool soComCodigo = false);
    // The company search of "Local" and "Empresa".
    QVariant PesquisaEmpresa();
};

extern QPointer<TF_Recebimento_Titulo_Conversao_Detalhe> F_Recebimento_Titulo_Conversao_Detalhe;
