#pragma once
// Calls of the outside ERP integration: the stored procedure configured for each resource of
// the API whose name holds "PROTHEUS".
#include <QString>

enum TRecursoIntegracaoProtheus {
    riGRUPO,
    riFAMILIA,
    riPRODUTO,
    riRECEBIMENTOANIMAIS,
    riACERTOPECUARISTA,
    riABATE,
    riQUARTEIO,
    riDESOSSA,
    riRECLASSIFICACAO,
    riREPROCESSO,
    riINVENTARIO,
    riROMANEIOEXPEDICAO,
    riDEVOLUCAOFISICA,
    riRECEPCAOPRODUTO,
};

// The resource name kept in INTEGRACAO_RECURSO: the value's name without "ri".
QString NomeRecursoProtheus(TRecursoIntegracaoProtheus recurso);

bool IntegracaoProtheusAtiva();
bool RecursoIntegracaoHabilitado(const QString& nomeApi, const QString& nomeRecurso);
// operacao 0, 1, 2: "I", "U", "D". The configured name must be a (qualified) procedure name;
// key, letter and complement are bound. A failure is shown and gives false, never raised.
bool ExecutaIntegracaoProtheus(TRecursoIntegracaoProtheus recurso, const QString& chave, int operacao,
                               const QString& complemento);
