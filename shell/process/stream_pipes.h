#pragma once
// The three pipes of a child's standard streams, made by each platform's own pipe maker: input,
// output and error, in that order, the first failure being the result.

#include <type_traits>
#include <utility>

#include "base/result.h"

namespace shell::process {

template <class Pipe>
struct StreamPipes {
  Pipe in;
  Pipe out;
  Pipe err;
};

// `make_pipe` returns base::Result<Pipe>.
template <class MakePipe>
auto make_stream_pipes(MakePipe make_pipe)
    -> base::Result<StreamPipes<std::remove_cvref_t<decltype(*make_pipe())>>> {
  auto in = make_pipe();
  if (!in) return in.error();
  auto out = make_pipe();
  if (!out) return out.error();
  auto err = make_pipe();
  if (!err) return err.error();
  return StreamPipes<std::remove_cvref_t<decltype(*in)>>{
      std::move(in).value(), std::move(out).value(), std::move(err).value()};
}

}  // namespace shell::process
