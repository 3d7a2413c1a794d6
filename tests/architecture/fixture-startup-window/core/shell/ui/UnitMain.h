/*
 * Forward-declares TFMain, the only name this header offers.
 */
#pragma once
class TFMain;
