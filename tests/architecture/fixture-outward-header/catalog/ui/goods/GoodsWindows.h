/*
 * Declares selectGoods, the single window opener this header offers.
 */
#pragma once
void selectGoods();
