/*
 * Declares editPicture, the single opener this pictures header offers.
 */
#pragma once
void editPicture();
