#include "core/Sessao.h"
