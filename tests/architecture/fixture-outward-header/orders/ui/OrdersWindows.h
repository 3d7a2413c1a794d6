/*
 * Declares makeOrdersPanel, the single entry this orders header offers.
 */
#pragma once
void makeOrdersPanel();
