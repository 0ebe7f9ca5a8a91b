// feedlink: what a user interface needs to stay in the real-time feed, without any screen code
// (kovamon and the GUI both link it).
//   feed_keeper.h      login, feed, session, directory files, reconnecting
//   reconnect.h        when to try to enter the feed again
//   notify_queue.h     notifier messages (with copies of their records) handed from the reader
//                      thread to the interface's thread
//   directory_files.h  the day's directory files
#pragma once
#include "feedlink/directory_files.h"
#include "feedlink/feed_keeper.h"
#include "feedlink/notify_queue.h"
#include "feedlink/reconnect.h"
