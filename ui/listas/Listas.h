#pragma once
// The list-view layer in one include: the list widget and its row model, the
// per-list manager and Kilmo's list, grid and control helpers.
#include "ui/listas/CListViewManager.h"
#include "ui/listas/KilmoControlos.h"
#include "ui/listas/KilmoListas.h"
#include "ui/listas/ListView.h"
