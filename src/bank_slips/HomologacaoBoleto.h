#pragma once
// The homologation snapshot of slips: while a bank account and collection species are under
// homologation each slip generation stores the enciphered slip configuration; once the bank
// approved them each generation compares the configuration with that snapshot, field by
// field, and records what changed for the divergence report.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Query;
}

// The module's working record of one homologation row; cleared before and after every run.
struct THomologacaoBoleto
{
    double Id_homologacao_boleto = 0; // 0: no row
    QVariant Homologado;
    QString Chave_boleto;
    QString Data_chave_boleto;
    QString Usuario_chave_boleto;
    QString Versao_chave_boleto;
    QString Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

extern THomologacaoBoleto HomologacaoBoleto;

// What the driver reads of the slip generator: the current row of its slip query, its
// financial-parameter and parameter rows, and the slip's observation, agency post and agency
// text (the six agency values joined by "|").
struct TGeradorHomologacao
{
    db::Query* Q_Impressao_Boleto_Laser = nullptr;
    db::Query* Q_ParametrosFinanceiro = nullptr;
    db::Query* Q_Parametros = nullptr;
    QString V_ObservacaoBoleto;
    QString V_PostoAgencia;
    QString V_DadosAgenciaBoleto;
};

// The labels differences are recorded under, fields 1 to 58 of a version-1 key.
const QStringList& CamposChaveHomologacao();

void ProcessaChaveHomologacao(const TGeradorHomologacao& gerador);
// Divergences of this session's last comparison.
bool ExisteDivergenciaHomologacao();

// The key (version 1): 53 values joined with "|", the agency text being six of them.
QString MontaChaveHomologacao(const db::Query& slip, const db::Query& parametrosFinanceiro,
                              const db::Query& parametros, const QString& observacao, const QString& postoAgencia,
                              const QString& dadosAgencia);
void CarregaHomologacao(THomologacaoBoleto& registro, double contaCorrente, double especieCobranca);
void LimpaHomologacao();
void LimpaDivergenciasHomologacao();
void GravaChaveHomologacao(const QString& chaveCriptografada);
void ComparaChaveHomologacao(const QString& chave);
void ComparaCamposChave(const QStringList& camposGravados, const QStringList& camposNovos);
void InsereDivergenciaHomologacao(const QString& campo, const QString& valorAntigo, const QString& valorNovo);

// Tells this program's divergence rows from those of other workstations; fixed for the life
// of the process.
const QString& SessaoHomologacao();
